/*
 * Checks a daily quiet period held as two minutes of the day, from its normalisation to the
 * question whether an instant falls inside it. The start minute belongs to the period and the end
 * minute does not; a start later than the end runs across midnight. An instant has no time of day
 * by itself, so contains needs a zone name.
 */
#include "alerts/QuietHours.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace skelvane {
namespace {

// A date in June, so that London is one hour ahead of UTC in the zone test.
constexpr Instant midnightUTC = 1717545600; // Wed 5 Jun 2024 00:00 UTC

Instant at(int hour, int minute) {
    return midnightUTC + hour * 3600 + minute * 60;
}

TEST(QuietHoursTest, NormalisesMinutesIntoOneDay) {
    // 1500 - 1440 = 60, and -60 + 1440 = 1380. Below, -1441 needs two days added to reach 1439, so
    // one correction by a day would not do.
    const QuietHours hours(1500, -60);
    EXPECT_EQ(hours.startMinute, 60);
    EXPECT_EQ(hours.endMinute, 1380);
    EXPECT_EQ(QuietHours(1440, -1441), QuietHours(0, 1439));
}

TEST(QuietHoursTest, Contains) {
    struct Case {
        const char* name;
        QuietHours hours;
        int hour;
        int minute;
        bool inside;
    };
    const QuietHours overnight(1320, 420);
    const QuietHours office(540, 1020);
    const Case cases[] = {
        {"overnight 23:30", overnight, 23, 30, true},
        {"overnight 06:59", overnight, 6, 59, true},
        {"overnight 00:00", overnight, 0, 0, true},
        {"overnight 22:00", overnight, 22, 0, true},
        {"overnight 07:00", overnight, 7, 0, false},
        {"overnight 21:59", overnight, 21, 59, false},
        {"empty at its own minute", QuietHours(600, 600), 10, 0, false},
        {"empty elsewhere", QuietHours(600, 600), 3, 0, false},
        {"office 09:00", office, 9, 0, true},
        {"office 16:59", office, 16, 59, true},
        {"office 17:00", office, 17, 0, false},
        {"office 08:59", office, 8, 59, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra 30 seconds must not matter: 06:59:30 still counts as minute 419, inside a
        // period that ends at 420.
        EXPECT_EQ(c.hours.contains(at(c.hour, c.minute) + 30, "UTC"), c.inside);
    }
}

TEST(QuietHoursTest, UsesTheWallClockOfTheZone) {
    const QuietHours overnight(1320, 420);
    // 21:30 UTC is 22:30 in London in summer.
    EXPECT_FALSE(overnight.contains(at(21, 30), "UTC"));
    EXPECT_TRUE(overnight.contains(at(21, 30), "Europe/London"));
    EXPECT_THROW(overnight.contains(at(21, 30), "Nowhere/Land"), std::invalid_argument);
}

} // namespace
} // namespace skelvane
