/*
 * Checks how a list of latencies is reduced to a median and a percentile, and how sent and
 * answered counts become a loss share; no samples or nothing sent gives nullopt, not 0.
 */
#include "model/LatencyStats.h"

#include <gtest/gtest.h>

#include <numeric>

namespace skelvane {
namespace {

std::vector<double> oneTo(int n) {
    std::vector<double> values(static_cast<std::size_t>(n));
    std::iota(values.begin(), values.end(), 1.0);
    return values;
}

TEST(LatencyStatsTest, Median) {
    EXPECT_EQ(LatencyStats::median({}), std::nullopt);
    EXPECT_EQ(LatencyStats::median({5}), 5);
    EXPECT_EQ(LatencyStats::median({3, 1, 2}), 2);
    EXPECT_EQ(LatencyStats::median({4, 1, 3, 2}), 2.5);
    EXPECT_EQ(LatencyStats::median({1, 1, 100}), 1);
}

// The percentile is the value at the rounded-up rank p/100 * n in sorted order, with no
// interpolation. For p95, twenty values give rank 19, while ten give 9.5 and so rank 10. The
// median above differs, since it averages the two middle values of an even count.
TEST(LatencyStatsTest, NearestRankPercentile) {
    struct Case {
        const char* name;
        std::vector<double> values;
        double p;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"empty", {}, 50, std::nullopt},
        {"p50 takes the lower middle", {40, 10, 30, 20}, 50, 20},
        {"p75", {40, 10, 30, 20}, 75, 30},
        {"p0", {40, 10, 30, 20}, 0, 10},
        {"negative p", {40, 10, 30, 20}, -5, 10},
        {"p100", {40, 10, 30, 20}, 100, 40},
        {"p above 100", {40, 10, 30, 20}, 150, 40},
        {"p95 of twenty", oneTo(20), 95, 19},
        {"p95 of ten rounds the rank up", oneTo(10), 95, 10},
        {"single value", {7}, 33, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LatencyStats::percentile(c.values, c.p), c.expected);
    }
}

TEST(LatencyStatsTest, Loss) {
    EXPECT_EQ(LatencyStats::loss(0, 0), std::nullopt);
    EXPECT_EQ(LatencyStats::loss(4, 1), 0.75);
    // More answers than echoes sent count as no loss, so the share does not go negative.
    EXPECT_EQ(LatencyStats::loss(3, 5), 0);
}

} // namespace
} // namespace skelvane
