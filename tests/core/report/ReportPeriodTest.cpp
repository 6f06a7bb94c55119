/*
 * Checks the time span that span() works out for a choice of report period, and two of the titles.
 * A span starts at a midnight of the given zone and ends at the given present instant.
 */
#include "report/ReportPeriod.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

constexpr Instant mar10 = 1'773'100'800; // Tue 10 Mar 2026 00:00 UTC (and London)
// Fixed days of 86400 seconds are exact in the first test because its dates, 11 December to 10
// March, hold no clock change in London.
constexpr Instant day = 86400;

TEST(ReportPeriodTest, StartsAtTheStartOfADayAndEndsNow) {
    const Instant now = mar10 + 15 * 3600;
    struct Case {
        const char* name;
        ReportPeriod period;
        std::optional<Instant> firstSample;
        Instant start;
    };
    // Today counts as one of the days, so 7 days reach back to the midnight of 4 March. An oldest
    // sample at 10:00 is taken back to its own midnight, and one later than today must not push
    // the start past the end.
    const Case cases[] = {
        {"last 7 days: today and six before", ReportPeriod::last7Days, {}, mar10 - 6 * day},
        {"last 30 days", ReportPeriod::last30Days, {}, mar10 - 29 * day},
        {"last 90 days", ReportPeriod::last90Days, {}, mar10 - 89 * day},
        {"everything of an empty log: today", ReportPeriod::everything, {}, mar10},
        {"everything from the oldest sample's day", ReportPeriod::everything,
         mar10 - 35 * day + 10 * 3600, mar10 - 35 * day},
        {"an oldest sample after today: today", ReportPeriod::everything, mar10 + 3 * day, mar10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(span(c.period, now, c.firstSample, "Europe/London"), TimeSpan(c.start, now));
    }
}

TEST(ReportPeriodTest, CountsDaysOfTheZoneAcrossTheClockChange) {
    // 2 Apr 2026 12:00 in London (summer time): seven days back is 27 Mar, still winter time.
    const Instant now = 1'775'127'600;
    // Six days of 24 hours back from midnight on 2 April BST would give 23:00 on 26 March, an hour
    // too early. The 27th begins 9 hours sooner in Tokyo, hence 32,400 seconds less.
    EXPECT_EQ(span(ReportPeriod::last7Days, now, {}, "Europe/London").start, 1'774'569'600);
    EXPECT_EQ(span(ReportPeriod::last7Days, now, {}, "Asia/Tokyo").start, 1'774'537'200);
}

TEST(ReportPeriodTest, TitlesTheRowsInOrder) {
    EXPECT_EQ(title(ReportPeriod::last7Days), "Last 7 days");
    EXPECT_EQ(title(ReportPeriod::everything), "Everything recorded");
}

} // namespace
} // namespace skelvane
