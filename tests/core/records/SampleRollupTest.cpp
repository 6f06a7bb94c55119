/*
 * Checks how sample rows are rolled up into one row per minute. groups sorts rows by time and
 * splits them at whole minutes as given by minute, and combine then reduces one such group to a
 * single row. The state is chosen first by category and then by frequency, with mostCommon
 * settling ties, and the suppression text depends on that state. Counts are summed, round-trip
 * times give a median, and a value absent from every row stays absent.
 */
#include "records/SampleRollup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skelvane {
namespace {

using S = CycleState;

constexpr Instant noon = 1'700'000'400; // a whole minute (12:00 UTC on its day)

// Fields other than time and state keep their defaults. One of them is a cycle count of 1, which
// is why two plain rows combine to 2 cycles below.
SampleRow row(Instant time, CycleState state = S::ok) {
    SampleRow r;
    r.time = time;
    r.state = state;
    return r;
}

// Rows are 5 s apart from a whole minute on, so up to 12 states stay within one minute, as combine
// expects of a group.
std::vector<SampleRow> rowsOf(const std::vector<CycleState>& states) {
    std::vector<SampleRow> rows;
    for (std::size_t i = 0; i < states.size(); ++i) {
        rows.push_back(row(noon + 5 * static_cast<double>(i), states[i]));
    }
    return rows;
}

TEST(SampleRollupTest, MinuteFloorsToWholeMinute) {
    EXPECT_EQ(SampleRollup::minute(59.9), 0);
    EXPECT_EQ(SampleRollup::minute(60.0), 60);
    EXPECT_EQ(SampleRollup::minute(noon + 59.99), noon);
    // Truncation towards zero would give 0 here and put the last minute before 1970 together with
    // the first one after it.
    EXPECT_EQ(SampleRollup::minute(-0.5), -60); // before 1970 floors downwards too
}

TEST(SampleRollupTest, GroupsByMinuteInTimeOrder) {
    // The input runs from newest to oldest, so both the order of the groups and the order within
    // each have to come from sorting. noon + 60 already belongs to the next minute.
    const std::vector<SampleRow> input = {row(noon + 60), row(noon + 55), row(noon + 15),
                                          row(noon + 5)};
    const auto groups = SampleRollup::groups(input);
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0].size(), 3u);
    EXPECT_EQ(groups[0][0].time, noon + 5);
    EXPECT_EQ(groups[0][1].time, noon + 15);
    EXPECT_EQ(groups[0][2].time, noon + 55);
    ASSERT_EQ(groups[1].size(), 1u);
    EXPECT_EQ(groups[1][0].time, noon + 60);
    EXPECT_TRUE(SampleRollup::groups({}).empty());
}

TEST(SampleRollupTest, GroupsKeepInputOrderForEqualTimes) {
    // The three times are equal, so the states serve to tell the rows apart. The sort must be
    // stable, because later ties, such as those between suppression texts, go by row order.
    const auto groups = SampleRollup::groups(
        {row(noon + 10, S::degraded), row(noon + 10, S::ok), row(noon + 10, S::ispDown)});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0][0].state, S::degraded);
    EXPECT_EQ(groups[0][1].state, S::ok);
    EXPECT_EQ(groups[0][2].state, S::ispDown);
}

TEST(SampleRollupTest, CombinedStateIsMostCommonOfWorstCategory) {
    struct Case {
        const char* name;
        std::vector<CycleState> states;
        CycleState expected;
    };
    // Categories rank down, slow, good, unmonitored from worst to mildest, and the worst one
    // present wins whatever its share: one routerDown beats five degraded. Within that category
    // the most common state wins, so two noNetwork beat one ispDown. At equal counts the state
    // declared first in CycleState wins, so reordering that enum changes results.
    const Case cases[] = {
        {"slow beats good even when outnumbered",
         {S::ok, S::ok, S::degraded, S::ok, S::ok, S::ok},
         S::degraded},
        {"one down among slow",
         {S::degraded, S::degraded, S::routerDown, S::degraded, S::degraded, S::degraded},
         S::routerDown},
        {"unmonitored is the mildest", {S::ok, S::ok, S::notMonitored}, S::ok},
        {"down tie goes to declaration order",
         {S::routerDown, S::routerDown, S::ispDown, S::ispDown},
         S::ispDown},
        {"dnsFailure wins down ties",
         {S::noNetwork, S::dnsFailure, S::internetDown},
         S::dnsFailure},
        {"majority within the category wins",
         {S::ispDown, S::noNetwork, S::noNetwork},
         S::noNetwork},
        {"all unmonitored", {S::notMonitored, S::notMonitored}, S::notMonitored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SampleRollup::combine(rowsOf(c.states)).state, c.expected);
    }
}

TEST(SampleRollupTest, SuppressionOnlyForUnmonitoredMinutes) {
    struct Case {
        const char* name;
        std::vector<CycleState> states;
        std::vector<std::optional<std::string>> suppressions;
        std::optional<std::string> expected;
    };
    // A text is kept when the combined state is notMonitored; one ok row makes the minute
    // monitored and drops it. Texts tied in number go to the earliest row. A text that matches no
    // known reason comes through as it was stored.
    const Case cases[] = {
        {"most common text",
         {S::notMonitored, S::notMonitored, S::notMonitored},
         {"paused", "asleep", "asleep"},
         "asleep"},
        {"tie goes to the first in row order",
         {S::notMonitored, S::notMonitored, S::notMonitored},
         {"asleep", "paused", std::nullopt},
         "asleep"},
        {"none present",
         {S::notMonitored, S::notMonitored},
         {std::nullopt, std::nullopt},
         std::nullopt},
        {"dropped when the minute was monitored",
         {S::ok, S::ok, S::notMonitored},
         {std::nullopt, std::nullopt, "paused"},
         std::nullopt},
        {"unparsed text kept as stored",
         {S::notMonitored, S::notMonitored},
         {"someday", "someday"},
         "someday"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = rowsOf(c.states);
        // Each case needs at least as many suppressions as states, since they are paired by index.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].suppression = c.suppressions[i];
        }
        EXPECT_EQ(SampleRollup::combine(rows).suppression, c.expected);
    }
}

TEST(SampleRollupTest, CombinesMeasurements) {
    auto rows = rowsOf({S::ok, S::ok, S::ok, S::ok});
    // Each array has one entry per row, and the gaps sit in different rows, so every field has to
    // skip its own missing values.
    const std::optional<std::int64_t> routerSent[] = {3, std::nullopt, 3, std::nullopt};
    const std::optional<double> routerRTT[] = {10, std::nullopt, 30, 50};
    const std::optional<double> internetRTT[] = {20, 10, std::nullopt, std::nullopt};
    const std::optional<bool> http[] = {std::nullopt, true, false, true};
    const std::optional<bool> dns[] = {true, std::nullopt, true, true};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].routerSent = routerSent[i];
        rows[i].routerReceived = routerSent[i];
        rows[i].routerRTTMs = routerRTT[i];
        rows[i].internetRTTMs = internetRTT[i];
        rows[i].internetSent = 3;
        rows[i].internetReceived = 2;
        rows[i].httpOK = http[i];
        rows[i].dnsSystem = dns[i];
        // The first row stands for 60 cycles, as a row that was rolled up before would. The sum
        // must use these counts and not the number of rows: 60 + 1 + 1 + 1 = 63.
        rows[i].cycles = i == 0 ? 60 : 1;
    }
    const SampleRow combined = SampleRollup::combine(rows);
    EXPECT_EQ(combined.time, noon);
    EXPECT_EQ(combined.routerSent, 6);
    EXPECT_EQ(combined.routerReceived, 6);
    EXPECT_EQ(combined.routerRTTMs, 30);   // median of 10, 30, 50
    EXPECT_EQ(combined.internetRTTMs, 15); // mean of the two middle values
    EXPECT_EQ(combined.internetSent, 12);
    EXPECT_EQ(combined.internetReceived, 8);
    // One failed check outweighs two that passed, so this is not a majority vote; the row without
    // a value is ignored.
    EXPECT_EQ(combined.httpOK, false);
    EXPECT_EQ(combined.dnsSystem, true);
    EXPECT_EQ(combined.dnsDirect, std::nullopt);
    EXPECT_EQ(combined.cycles, 63);
}

TEST(SampleRollupTest, AbsentEverywhereStaysAbsent) {
    const SampleRow combined = SampleRollup::combine(rowsOf({S::ok, S::ok}));
    EXPECT_EQ(combined.routerSent, std::nullopt);
    EXPECT_EQ(combined.routerRTTMs, std::nullopt);
    EXPECT_EQ(combined.internetRTTMs, std::nullopt);
    EXPECT_EQ(combined.httpOK, std::nullopt);
    EXPECT_EQ(combined.cycles, 2);
}

TEST(SampleRollupTest, SingleRowComesBackUnchanged) {
    // A single row keeps its own time, noon + 17.5, instead of being floored to the minute, and
    // keeps its suppression and cycle count.
    SampleRow single = row(noon + 17.5, S::notMonitored);
    single.suppression = "paused";
    single.cycles = 60;
    EXPECT_EQ(SampleRollup::combine({single}), single);
}

TEST(SampleRollupTest, MostCommonBreaksTiesByOrder) {
    // The order list runs against the numeric order, so a tie settled by value would show. It
    // matters at equal counts alone: 2 beats 1 at two each, but two 1s beat one 2.
    const std::vector<int> order = {3, 2, 1};
    EXPECT_EQ(SampleRollup::mostCommon<int>({1, 2, 2, 1}, order), 2);
    EXPECT_EQ(SampleRollup::mostCommon<int>({1, 1, 2}, order), 1);
    EXPECT_EQ(SampleRollup::mostCommon<int>({}, order), std::nullopt);
}

} // namespace
} // namespace skelvane
