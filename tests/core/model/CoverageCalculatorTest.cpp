/*
 * Pins down the arithmetic on monitored time: spans are clipped, merged, summed, turned into a
 * share of a period, inverted into gaps and built from sample times. Spans that touch share no
 * time, yet they merge into one, and spans of zero length drop out of the results.
 */
#include "model/CoverageCalculator.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using Spans = std::vector<TimeSpan>;

// The end is raised to the start, so a duration cannot come out as -5 here.
TEST(TimeSpanTest, ReversedPairIsEmptyAtItsStart) {
    const TimeSpan span(10, 5);
    EXPECT_EQ(span.start, 10);
    EXPECT_EQ(span.end, 10);
    EXPECT_EQ(span.duration(), 0);
}

TEST(TimeSpanTest, Clipped) {
    struct Case {
        const char* name;
        TimeSpan span;
        TimeSpan other;
        std::optional<TimeSpan> expected;
    };
    // No overlap is reported as an empty optional rather than as a span of zero length, even when
    // the two spans touch at 10.
    const Case cases[] = {
        {"overlap", {0, 10}, {5, 20}, TimeSpan(5, 10)},
        {"touching", {0, 10}, {10, 20}, std::nullopt},
        {"inside", {0, 10}, {2, 3}, TimeSpan(2, 3)},
        {"zero length", {4, 4}, {0, 10}, std::nullopt},
        {"apart", {0, 10}, {20, 30}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.span.clipped(c.other), c.expected);
    }
}

TEST(CoverageCalculatorTest, Merge) {
    // The input is unsorted on purpose: 0-10 and 5-15 overlap, 15-20 touches them, and the empty
    // span at 30 disappears.
    EXPECT_EQ(CoverageCalculator::merge({{5, 15}, {0, 10}, {15, 20}, {30, 30}}), (Spans{{0, 20}}));
    EXPECT_EQ(CoverageCalculator::merge({{0, 10}, {10.5, 12}}), (Spans{{0, 10}, {10.5, 12}}));
    EXPECT_EQ(CoverageCalculator::merge({{0, 30}, {5, 10}}), (Spans{{0, 30}}))
        << "a contained span never shrinks the end";
    EXPECT_TRUE(CoverageCalculator::merge({}).empty());
}

TEST(CoverageCalculatorTest, MonitoredSecondsAndCoverage) {
    EXPECT_EQ(CoverageCalculator::monitoredSeconds({{0, 10}, {5, 15}}, {0, 12}), 12);
    EXPECT_EQ(CoverageCalculator::monitoredSeconds({}, {0, 12}), 0);
    // A period of zero length has coverage 0, which avoids a division by zero.
    EXPECT_EQ(CoverageCalculator::coverage({{0, 5}}, {10, 10}), 0);
    EXPECT_EQ(CoverageCalculator::coverage({{0, 5}}, {0, 10}), 0.5);
    // Time outside the period is cut off first, so 55 monitored seconds still give 1 and not 5.5.
    EXPECT_EQ(CoverageCalculator::coverage({{-5, 50}}, {0, 10}), 1);
}

TEST(CoverageCalculatorTest, Gaps) {
    struct Case {
        const char* name;
        Spans spans;
        TimeSpan period;
        Spans expected;
    };
    const Case cases[] = {
        {"between and around", {{2, 4}, {6, 8}}, {0, 10}, {{0, 2}, {4, 6}, {8, 10}}},
        {"nothing monitored", {}, {0, 10}, {{0, 10}}},
        {"fully covered", {{-5, 20}}, {0, 10}, {}},
        {"tail", {{0, 3}}, {0, 10}, {{3, 10}}},
        {"overlapping spans", {{1, 5}, {3, 4}, {4, 6}}, {0, 10}, {{0, 1}, {6, 10}}},
        {"empty period", {}, {5, 5}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CoverageCalculator::gaps(c.spans, c.period), c.expected);
    }
}

TEST(CoverageCalculatorTest, SpansFromSampleTimes) {
    using CoverageCalculator::spans;
    // A span runs from its first sample to 10 past its last one, so sorted samples at 0, 10 and 20
    // give 0-30.
    EXPECT_EQ(spans({20, 0, 10, 100}, 10, 30), (Spans{{0, 30}, {100, 110}}));
    EXPECT_EQ(spans({20, 0, 10, 100, 60}, 10, 30), (Spans{{0, 30}, {60, 70}, {100, 110}}));
    // A step of 30 between samples, from 20 to 50, still joins them, while the step of 40 from 20
    // to 60 above splits the span.
    EXPECT_EQ(spans({20, 0, 10, 100, 50}, 10, 30), (Spans{{0, 60}, {100, 110}}));
    EXPECT_TRUE(spans({}, 10, 30).empty());
}

} // namespace
} // namespace skelvane
