/*
 * Checks the month page of a date picker and the time it yields for a chosen day. A page is built
 * from any moment in the month, the selected time and the allowed range, and carries moments for
 * the neighbouring pages if the range reaches them. A time picked on a day is then clamped to that
 * same range.
 */
#include "panel/MonthGrid.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// Noon of Wednesday 12 June 2024 (UTC).
constexpr Instant noon = 1'718'193'600;
// Fixed length, which holds because the calendars here use UTC and have no clock changes.
constexpr Instant day = 86'400;

TEST(MonthGridTest, DaysOfTheMonthWithinTheRange) {
    const ZonedCalendar calendar("UTC");
    // From 30 May 22:00 to an hour after noon on 12 June.
    const TimeSpan range(noon - 13 * day + 10 * 3600, noon + 3600);
    const MonthGrid::Month june = MonthGrid::month(noon, noon - 2 * day, range, calendar);
    EXPECT_EQ(june.title, "June 2024");
    EXPECT_EQ(june.leadingBlanks, 5) << "1 June 2024 is a Saturday; weeks start on Monday";
    ASSERT_EQ(june.days.size(), 30u);
    EXPECT_EQ(june.days[0].start, noon - 11 * day - 12 * 3600);
    for (const MonthGrid::Day& d : june.days) {
        SCOPED_TRACE(d.number);
        // A day is enabled if the range covers any part of it: 12 June counts although the range
        // ends at 13:00.
        EXPECT_EQ(d.enabled, d.number <= 12);
        EXPECT_EQ(d.selected, d.number == 10);
    }
    ASSERT_TRUE(june.previous) << "May holds allowed times";
    EXPECT_FALSE(june.next) << "July holds none";

    // The link is passed straight back in as the moment that names the month to build.
    const MonthGrid::Month may = MonthGrid::month(*june.previous, noon, range, calendar);
    EXPECT_EQ(may.title, "May 2024");
    ASSERT_EQ(may.days.size(), 31u);
    EXPECT_FALSE(may.days[28].enabled) << "29 May";
    EXPECT_TRUE(may.days[29].enabled) << "30 May, from 22:00";
    EXPECT_FALSE(may.previous);
    EXPECT_TRUE(may.next);

    EXPECT_EQ(MonthGrid::weekdays(calendar).front(), "Mo");
}

TEST(MonthGridTest, TimeOfADayKeptInTheRange) {
    const ZonedCalendar calendar("UTC");
    // From 11:00 to 13:00 on 12 June, so 18:00 is cut to 13:00, and noon of the day before is
    // raised to 11:00.
    const TimeSpan range(noon - 3600, noon + 3600);
    const Instant today = noon - 12 * 3600;
    EXPECT_EQ(MonthGrid::at(today, 12, 30, range, calendar), noon + 1800);
    EXPECT_EQ(MonthGrid::at(today, 18, 0, range, calendar), noon + 3600) << "later: the end";
    EXPECT_EQ(MonthGrid::at(today - day, 12, 0, range, calendar), noon - 3600)
        << "earlier: the start";
}

} // namespace
} // namespace skelvane
