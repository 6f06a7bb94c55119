/*
 * Checks how TodayChart turns a day's period states into 48 bars, and the text shown with them.
 * Slots are grouped in order and each group is reduced to its worst state, so the ranking tested
 * by WorstState also decides the bar colours' underlying states. The note and the hour labels are
 * computed separately from the bars.
 */
#include "panel/TodayChart.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using S = PeriodState;

// From mildest to worst the order runs future, unmonitored, slow, down. An empty list gives
// future, the mildest, so a group without data cannot look like a fault.
TEST(TodayChartTest, WorstState) {
    EXPECT_EQ(TodayChart::worst({}), S::future);
    EXPECT_EQ(TodayChart::worst({S::future, S::future}), S::future);
    EXPECT_EQ(TodayChart::worst({S::future, S::unmonitored}), S::unmonitored);
    EXPECT_EQ(TodayChart::worst({S::good, S::slow, S::unmonitored}), S::slow);
    EXPECT_EQ(TodayChart::worst({S::slow, S::down}), S::down);
}

TEST(TodayChartTest, BarsGroupTheSlots) {
    EXPECT_EQ(TodayChart::bars({}), std::vector<S>(48, S::future));

    // 96 slots make two per bar, so bar i covers slots 2i and 2i + 1. A single down slot is enough
    // to turn bar 20 down, and its neighbour must stay good.
    std::vector<S> slots(96, S::good);
    slots[41] = S::down;
    slots[95] = S::future;
    const std::vector<S> bars = TodayChart::bars(slots);
    ASSERT_EQ(bars.size(), 48u);
    EXPECT_EQ(bars[20], S::down); // slots 40 and 41
    EXPECT_EQ(bars[19], S::good);
    EXPECT_EQ(bars[47], S::good); // slots 94 and 95

    // Fewer than 48 slots: one each, the rest future.
    const std::vector<S> few = TodayChart::bars({S::slow, S::unmonitored});
    EXPECT_EQ(few[0], S::slow);
    EXPECT_EQ(few[1], S::unmonitored);
    EXPECT_EQ(few[2], S::future);
    EXPECT_EQ(few[47], S::future);
}

TEST(TodayChartTest, NoteFromToday) {
    struct Case {
        const char* name;
        DaySummary today;
        const char* note;
    };
    // Minutes are whole ones, so 125 s down reads as 2 min. With no outage or slowdown, one
    // monitored second is enough for "No outages".
    const Case cases[] = {
        {"outage wins over slowdowns", {{}, 3600, 125, 0, 1, 3}, "1 outage, 2 min down"},
        {"two outages", {{}, 3600, 240, 0, 2, 0}, "2 outages, 4 min down"},
        {"one slowdown", {{}, 3600, 0, 60, 0, 1}, "1 slowdown"},
        {"slowdowns", {{}, 3600, 0, 60, 0, 3}, "3 slowdowns"},
        {"monitored", {{}, 1, 0, 0, 0, 0}, "No outages"},
        {"not monitored", {{}, 0, 0, 0, 0, 0}, "Not monitored yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the last day counts.
        EXPECT_EQ(TodayChart::note({DaySummary{{}, 9, 900, 0, 4, 0}, c.today}), c.note);
    }
    EXPECT_EQ(TodayChart::note({}), "");
}

TEST(TodayChartTest, HourLabels) {
    EXPECT_EQ(TodayChart::hourLabel(0), "00");
    EXPECT_EQ(TodayChart::hourLabel(12), "06");
    EXPECT_EQ(TodayChart::hourLabel(36), "18");
    // Two bars share an hour, and odd indexes round down: 13 / 2 gives 06.
    EXPECT_EQ(TodayChart::hourLabel(13), "06");
}

} // namespace
} // namespace skelvane
