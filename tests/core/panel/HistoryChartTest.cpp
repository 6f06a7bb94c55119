/*
 * Checks the pieces of the history chart: axis, bars, header texts and week labels. The axis top
 * comes from the worst day's down and slow minutes together, and the grid and its labels follow
 * from that top. The bars take the same top, because their minimum height is a share of it. All of
 * it is computed from day summaries, so the tests build these by hand and need no drawing.
 */
#include "panel/HistoryChart.h"

#include "texts/ZonedCalendar.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using HistoryChart::Kind;
using HistoryChart::Segment;

// Takes minutes for easy reading and stores seconds. The values are positional, so they must keep
// the order of the DaySummary fields. By default the day counts as monitored, which is what gives
// a trouble-free day its green stub.
DaySummary day(double downMinutes, double slowMinutes, std::int64_t outages = 0,
               std::int64_t slowdowns = 0, double monitored = 3600) {
    return {{}, monitored, downMinutes * 60, slowMinutes * 60, outages, slowdowns};
}

TEST(HistoryChartTest, AxisTopAndItsLabels) {
    struct Case {
        double worstMinutes;
        double top;
        const char* half;
        const char* topLabel;
    };
    const Case cases[] = {
        {0, 10, "5 min", "10 min"},   {45, 60, "30 min", "1 h"},      {150, 180, "1.5 h", "3 h"},
        {1440, 1440, "12 h", "24 h"}, {1500, 1500, "12.5 h", "25 h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worstMinutes);
        const double top =
            HistoryChart::axisTop({day(0, 0), day(c.worstMinutes / 2, c.worstMinutes / 2)});
        EXPECT_EQ(top, c.top);
        std::vector<std::string> labels;
        for (const double minutes : HistoryChart::gridMinutes(top)) {
            labels.push_back(HistoryChart::minutesLabel(minutes));
        }
        EXPECT_EQ(labels, (std::vector<std::string>{"0", c.half, c.topLabel}));
    }
    EXPECT_EQ(HistoryChart::axisTop({}), 10);
    // Part minutes are cut off, not rounded.
    EXPECT_EQ(HistoryChart::minutesLabel(45.9), "45 min");
}

TEST(HistoryChartTest, SegmentsStackWithAMinimumHeight) {
    const std::vector<DaySummary> days{
        day(0.2, 0, 1),      // a short outage: drawn 4 % of the top
        day(9.9, 0.1, 1, 1), // stacks above the top
        day(0, 0),           // monitored, no trouble: the green stub
        day(0, 0, 0, 0, 0),  // not monitored: nothing
        day(0, 0, 1, 0),     // an outage of 0 seconds still shows
    };
    const std::vector<Segment> expected{
        {"0d", 0, Kind::down, 0, 0.4},    {"1d", 1, Kind::down, 0, 9.9},
        {"1s", 1, Kind::slow, 9.9, 10.3}, {"2g", 2, Kind::good, 0, 0.4},
        {"4d", 4, Kind::down, 0, 0.4},
    };
    // With a top of 10 the minimum height is 0.4. The slow piece of 0.1 minutes on day 1 is raised
    // to it and so runs from 9.9 to 10.3, past the top. An id is the day's index plus a letter for
    // the kind.
    const std::vector<Segment> pieces = HistoryChart::segments(days, 10);
    ASSERT_EQ(pieces.size(), expected.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(pieces[i].id, expected[i].id);
        EXPECT_EQ(pieces[i].kind, expected[i].kind);
        // Heights come from floating-point sums such as 9.9 + 0.4, so they are compared with a
        // tolerance.
        EXPECT_NEAR(pieces[i].from, expected[i].from, 1e-9);
        EXPECT_NEAR(pieces[i].to, expected[i].to, 1e-9);
    }
    EXPECT_TRUE(HistoryChart::segments({}, 10).empty());
}

TEST(HistoryChartTest, HeaderTexts) {
    // Zero outages are written out, while zero slowdowns are left off.
    EXPECT_EQ(HistoryChart::counts(0, 0), "0 outages");
    EXPECT_EQ(HistoryChart::counts(1, 1), "1 outage \u00b7 1 slowdown");
    EXPECT_EQ(HistoryChart::counts(3, 2), "3 outages \u00b7 2 slowdowns");
    EXPECT_EQ(HistoryChart::title(30), "Last 30 days");
    EXPECT_EQ(HistoryChart::title(0), "Last 0 days");
    EXPECT_EQ(HistoryChart::downtime({}), "No downtime");
    // Down time alone is summed, 2 + 60 minutes; the 5 slow minutes stay out.
    EXPECT_EQ(HistoryChart::downtime({day(2, 0, 1), day(60, 5, 1)}), "1 h 2 min");
}

// Weeks start on Monday in en_GB: with the last day a Wednesday the Mondays at 6, 13 and 20 get
// labels and the one at 27, among the last three days, does not.
TEST(HistoryChartTest, WeekStartsOnTheCalendarsFirstWeekday) {
    const ZonedCalendar calendar("Europe/London");
    const Instant wednesday = 1718150400; // Wed 12 Jun 2024, 01:00 in London
    std::vector<DaySummary> days(30);
    for (int i = 0; i < 30; ++i) {
        // Offsets run from -29 to 0, so index 0 is 14 May, a Tuesday, and index 29 is the
        // Wednesday itself. The first Monday is then 20 May at index 6.
        const Instant start = *calendar.startOfDay(wednesday + 3600, i - 29);
        days[std::size_t(i)].day = TimeSpan(start, start + 86400);
    }
    EXPECT_EQ(HistoryChart::weekStarts(days, calendar), (std::vector<int>{6, 13, 20}));
    EXPECT_EQ(HistoryChart::shortDate(days[6].day.start, calendar), "20 May");
}

} // namespace
} // namespace skelvane
