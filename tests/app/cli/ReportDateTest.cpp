/*
 * Feeds one table of date texts to parseReportDate, with a fixed current time and a London
 * calendar, and compares the instant and the noSuchDay flag it returns. The flag splits failures
 * in two: text of the wrong shape gives no instant and a false flag, while a well-formed date that
 * is on no calendar gives no instant and a true flag.
 */
#include "cli/ReportDate.h"

#include <unicode/timezone.h>

#include <gtest/gtest.h>

#include <memory>

namespace skelvane {
namespace {

// Midnight is the same instant in UTC and London here because January has no summer time, so the
// offset rows need no correction.
constexpr Instant jan5 = 1'767'571'200; // Mon 5 Jan 2026 00:00 UTC (and London)
constexpr Instant now = jan5 + 12 * 3600;

TEST(ReportDateTest, ReadsNowInternetDateTimesAndDaysOfTheCalendar) {
    struct Case {
        const char* name;
        const char* text;
        bool endOfDay;
        std::optional<Instant> expected;
        // Defaults to false, so only rows with an impossible day spell it out.
        bool noSuchDay = false;
    };
    // Offsets are subtracted to reach UTC: 10:00 at +01:30 is 08:30, hence 8.5 hours. The
    // clock-change day has 23 hours, so its end lies 3600 s before midnight UTC; adding a flat
    // 86400 s would land an hour late.
    const Case cases[] = {
        {"now", "now", false, now},
        {"now in capitals, also as the end", "NOW", true, now},
        {"UTC date-time", "2026-01-05T10:00:00Z", false, jan5 + 10 * 3600},
        {"date-time at the end: no end-of-day step", "2026-01-05T10:00:00Z", true,
         jan5 + 10 * 3600},
        {"positive offset", "2026-01-05T10:00:00+01:30", false, jan5 + 8.5 * 3600},
        {"negative offset", "2026-01-05T10:00:00-05:00", false, jan5 + 15 * 3600},
        {"date-time without a zone", "2026-01-05T10:00:00", false, std::nullopt},
        {"fractional seconds", "2026-01-05T10:00:00.5Z", false, std::nullopt},
        {"day: its midnight", "2026-01-05", false, jan5},
        {"day as the end: the next midnight", "2026-01-05", true, jan5 + 86400},
        {"summer time: London's midnight", "2026-07-01", false, 1'782'860'400},
        {"the short day of the clock change", "2026-03-29", true, 1'774'828'800 - 3600},
        {"a non-numeric piece is dropped", "2026-x-01-05", false, jan5},
        {"empty pieces are dropped", "2026--01-05", false, jan5},
        {"two numbers", "2026-01", false, std::nullopt},
        {"four numbers", "2026-01-05-07", false, std::nullopt},
        {"a month out of range", "2025-13-05", false, std::nullopt, true},
        {"the 30th of February", "2026-02-30", true, std::nullopt, true},
        {"the 29th of February of a leap year", "2028-02-29", false, 1'835'395'200},
        {"day 0", "2026-01-00", false, std::nullopt, true},
        {"year 0", "0-01-05", false, std::nullopt, true},
        {"a date-time on no day", "2026-02-30T10:00:00Z", false, std::nullopt, true},
        {"nothing", "", false, std::nullopt},
    };
    UErrorCode status = U_ZERO_ERROR;
    // The calendar adopts the time zone, so the raw pointer must not be deleted here.
    const std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone("Europe/London"), icu::Locale("en_GB"), status));
    // Has to stop the test on failure, since the loop dereferences the calendar.
    ASSERT_TRUE(U_SUCCESS(status));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportDate date = parseReportDate(c.text, c.endOfDay, now, *calendar);
        EXPECT_EQ(date.instant, c.expected);
        EXPECT_EQ(date.noSuchDay, c.noSuchDay);
    }
}

} // namespace
} // namespace skelvane
