/*
 * Checks how monitored spans and incidents are split over local calendar days, and how each day's
 * totals become a level. DayHeatmap::days returns the days oldest first, ending with the one that
 * holds now, and each summary's level is then derived from its seconds and counts. All tests share
 * one London calendar, so day limits follow its clock changes and a day can last 23, 24 or 25
 * hours. Instants are in seconds, and the expected ones are fixed numbers, which keeps the tests
 * independent of the machine's time zone.
 */
#include "panel/DayHeatmap.h"

#include "IncidentMakers.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using test::closedIncident;
using test::openIncident;

using Level = DaySummary::Level;

const ZonedCalendar london("Europe/London");

// 4 and 5 June 2024 in London, ordinary days.
constexpr Instant june4 = 1'717'455'600;
// London is an hour ahead of UTC in June, so these local midnights are 23:00 UTC of the day before
// and not multiples of 86400.
constexpr Instant june5 = 1'717'542'000;
constexpr Instant hour = 3600;

TEST(DayHeatmapTest, Level) {
    struct Case {
        const char* name;
        DaySummary summary;
        Level level;
    };
    // The worst trouble decides, whatever the amounts: 600 s down outranks 7200 s slow. Either a
    // count or some seconds is enough for slow, so trouble too short to measure still shows.
    // Severe begins at exactly 1800 s down.
    const Case cases[] = {
        {"nothing", {}, Level::noData},
        {"monitored only", {.monitoredSeconds = 60}, Level::good},
        {"a slowdown without seconds", {.monitoredSeconds = 60, .slowdowns = 1}, Level::slow},
        {"slow seconds", {.slowSeconds = 1}, Level::slow},
        {"10 min down beats 2 h slow",
         {.downSeconds = 600, .slowSeconds = 7200, .outages = 1, .slowdowns = 1},
         Level::down},
        {"an outage without seconds", {.outages = 1}, Level::down},
        {"just under 30 min down", {.downSeconds = 1799.9, .outages = 1}, Level::down},
        {"30 min down", {.downSeconds = 1800, .outages = 1}, Level::severe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.summary.level(), c.level);
    }
}

TEST(DayHeatmapTest, IncidentsCountOnTheDaysTheyFallIn) {
    // Noon of 5 June, so the two-day window has 4 June as yesterday, and today is 12 hours old.
    const Instant now = june5 + 12 * hour;
    struct Case {
        const char* name;
        Incident incident;
        // yesterday's and today's seconds and counts of the incident's kind
        double seconds[2];
        std::int64_t counts[2];
    };
    // An open incident runs to the later of now and its last failure: with the failure 600 s ago
    // today gets 12 hours, with one an hour ahead it gets 13. An instant-long incident at midnight
    // belongs just to the day that begins there, unlike one that started earlier and ends at that
    // moment.
    const Case cases[] = {
        {"across midnight",
         closedIncident(IncidentKind::outage, june5 - hour, june5 + hour),
         {hour, hour},
         {1, 1}},
        // Still on as the day began: counted on it, with no seconds.
        {"ends at midnight",
         closedIncident(IncidentKind::outage, june5 - hour, june5),
         {hour, 0},
         {1, 1}},
        {"instant-long at midnight",
         closedIncident(IncidentKind::outage, june5, june5),
         {0, 0},
         {0, 1}},
        {"open, to now",
         openIncident(IncidentKind::outage, june5 - 2 * hour, now - 600),
         {2 * hour, 12 * hour},
         {1, 1}},
        {"open, to a last failure after now",
         openIncident(IncidentKind::outage, june5 - 2 * hour, now + hour),
         {2 * hour, 13 * hour},
         {1, 1}},
        {"slowdown",
         closedIncident(IncidentKind::slowdown, june5 + 10 * hour, june5 + 11 * hour),
         {0, hour},
         {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto days = DayHeatmap::days(2, now, london, {}, {c.incident});
        ASSERT_EQ(days.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "yesterday" : "today");
            const auto& d = days[std::size_t(i)];
            // The fields of the other kind are checked as well, so an incident booked under both
            // kinds would fail.
            if (c.incident.kind == IncidentKind::slowdown) {
                EXPECT_EQ(d.slowSeconds, c.seconds[i]);
                EXPECT_EQ(d.slowdowns, c.counts[i]);
                EXPECT_EQ(d.outages, 0);
            } else {
                EXPECT_EQ(d.downSeconds, c.seconds[i]);
                EXPECT_EQ(d.outages, c.counts[i]);
                EXPECT_EQ(d.slowdowns, 0);
            }
        }
    }
}

TEST(DayHeatmapTest, MonitoredSecondsCountUpToNow) {
    const Instant now = june5 + 12 * hour;
    // Unsorted and overlapping; the second runs past now.
    const std::vector<TimeSpan> spans{{june4 + 7 * hour, june5 + 13 * hour},
                                      {june4 + 6 * hour, june4 + 8 * hour}};
    // The spans must be merged before they are summed. On 4 June they cover 17 and 2 hours with
    // one hour in common, which makes 18 and not 19. On 5 June the span is cut at now, leaving 12
    // hours of its 13.
    const auto days = DayHeatmap::days(3, now, london, spans, {});
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0], (DaySummary{.day = {june4 - 24 * hour, june4}}));
    EXPECT_EQ(days[0].level(), Level::noData);
    EXPECT_EQ(days[1], (DaySummary{.day = {june4, june5}, .monitoredSeconds = 18 * hour}));
    // The day itself still reaches to the next midnight; just the monitored time stops at now.
    EXPECT_EQ(days[2],
              (DaySummary{.day = {june5, june5 + 24 * hour}, .monitoredSeconds = 12 * hour}));
    EXPECT_TRUE(DayHeatmap::days(0, now, london, spans, {}).empty());
}

// Thirty consecutive London days ending with today: each starts at local midnight where the one
// before ends; returns the day lengths in hours.
std::vector<double> thirtyDayLengths(Instant now, Instant firstMidnight) {
    const auto days = DayHeatmap::days(30, now, london, {}, {});
    EXPECT_EQ(days.size(), 30u);
    std::vector<double> lengths;
    for (std::size_t i = 0; i < days.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(london.minuteOfDay(days[i].day.start), 0);
        // Comparing each start with the end before it rules out gaps and overlaps, which a fixed
        // 24-hour step would cause at a clock change.
        EXPECT_EQ(days[i].day.start, i == 0 ? firstMidnight : days[i - 1].day.end);
        lengths.push_back(days[i].day.duration() / hour);
    }
    EXPECT_TRUE(london.sameDay(days.back().day.start, now));
    return lengths;
}

TEST(DayHeatmapTest, ThirtyDaysAcrossTheSpringChange) {
    // Today is 31 March 2024, when London's clocks went forward; the window starts 2 March.
    std::vector<double> expected(30, 24);
    // The change falls on today, the last of the thirty days, so its full length is 23 hours
    // although now is in the middle of it.
    expected.back() = 23;
    EXPECT_EQ(thirtyDayLengths(1'711'843'200 + 12 * hour, 1'709'337'600), expected);
}

TEST(DayHeatmapTest, ThirtyDaysAcrossTheAutumnChange) {
    // Today is 8 November 2024; the window starts 10 October (BST) and holds 27 October, when
    // London's clocks went back.
    std::vector<double> expected(30, 24);
    // Index 0 is 10 October, so index 17 is 27 October.
    expected[17] = 25;
    EXPECT_EQ(thirtyDayLengths(1'731'024'000 + 12 * hour, 1'728'514'800), expected);
}

TEST(DayHeatmapTest, OutageAcrossTheAutumnNight) {
    // 26 October 23:40 BST to 27 October 02:00 GMT: 20 minutes on the 26th and three hours on
    // the 25-hour 27th, which is severe.
    const Instant oct27 = 1'729'983'600;
    // Now is 30 hours after the midnight that starts the 27th. That day takes 25 of them, so now
    // is 05:00 on the 28th, and the 27th is the middle one of the three days.
    const auto days =
        DayHeatmap::days(3, oct27 + 30 * hour, london, {},
                         {closedIncident(IncidentKind::outage, oct27 - 1200, oct27 + 3 * hour)});
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].downSeconds, 1200);
    // 1200 s is below the 1800 s limit for severe. The same outage has 10800 s on the next day and
    // is over it, since each day is rated on its own share.
    EXPECT_EQ(days[0].level(), Level::down);
    // A day end found by adding 24 hours would fall an hour short here.
    EXPECT_EQ(days[1].day, TimeSpan(oct27, oct27 + 25 * hour));
    EXPECT_EQ(days[1].downSeconds, 3 * hour);
    EXPECT_EQ(days[1].level(), Level::severe);
    EXPECT_EQ(days[2].outages, 0);
}

} // namespace
} // namespace skelvane
