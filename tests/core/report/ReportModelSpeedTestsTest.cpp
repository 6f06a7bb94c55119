/*
 * Checks how speed tests are judged against a minimum download speed and summed up by local day.
 * The test() helper makes one stored test and model() wraps a list of them in a report over eleven
 * months, so the cases differ in tests and minimum alone. A day counts as below when its judged
 * tests all failed, and successive such days form a run.
 */
#include "report/ReportModel.h"

#include "ReportFixture.h"

#include <gtest/gtest.h>

using namespace skelvane;
using namespace skelvane::reportfixture;

namespace {

// Takes Mbps and stores bits per second, so 50 becomes 50,000,000. An absent value leaves its
// field unset, which means no reading and is not the same as 0.
StoredSpeedTest test(const char* time, std::optional<double> downMbps,
                     std::optional<double> upMbps = 20) {
    StoredSpeedTest t;
    t.time = at(time);
    if (downMbps) {
        t.result.downloadBps = *downMbps * 1'000'000;
    }
    if (upMbps) {
        t.result.uploadBps = *upMbps * 1'000'000;
    }
    return t;
}

ReportModel model(std::vector<StoredSpeedTest> tests, std::optional<double> minimum,
                  const char* zone = "Europe/London") {
    ReportInput in = input(at("2026-01-01 00:00 +00"), at("2026-12-01 00:00 +00"));
    in.speedTests = std::move(tests);
    return ReportModel(in, settings(zone, std::nullopt, minimum));
}

TEST(ReportModelSpeedTestsTest, JudgesEachTestAgainstTheMinimum) {
    const ReportModel m =
        model({test("2026-01-06 09:00 +00", 30, std::nullopt), test("2026-01-05 09:00 +00", 50),
               test("2026-01-05 12:00 +00", std::nullopt),
               test("2026-12-01 00:00 +00", 1)}, // at the period's end
              50);
    ASSERT_EQ(m.speedTests.size(), 3u);
    using Row = ReportModel::SpeedRow;
    // Exactly 50 meets a minimum of 50. Without a download there is no verdict, while a missing
    // upload does not prevent one. One test on 5 January passed, so the 6th is the only day below.
    EXPECT_EQ(m.speedTests[0], (Row{at("2026-01-05 09:00 +00"), 50, 20, true}));
    EXPECT_EQ(m.speedTests[1], (Row{at("2026-01-05 12:00 +00"), std::nullopt, 20, std::nullopt}));
    EXPECT_EQ(m.speedTests[2], (Row{at("2026-01-06 09:00 +00"), 30, std::nullopt, false}));
    EXPECT_EQ(m.speedTestsBelowMinimum, 1);
    EXPECT_EQ(m.speedDaysAllBelowMinimum, 1);
    EXPECT_EQ(m.longestRunOfSpeedDaysBelowMinimum, 1);
}

TEST(ReportModelSpeedTestsTest, WithoutAMinimumNothingIsJudged) {
    // A minimum of 0 or less acts like none at all: the verdict is absent, not true.
    for (const std::optional<double> minimum :
         {std::optional<double>(), std::optional(0.0), std::optional(-5.0)}) {
        const ReportModel m = model({test("2026-01-05 09:00 +00", 1)}, minimum);
        ASSERT_EQ(m.speedTests.size(), 1u);
        EXPECT_EQ(m.speedTests[0].meetsMinimum, std::nullopt);
        EXPECT_EQ(m.speedTestsBelowMinimum, 0);
        EXPECT_EQ(m.speedDaysAllBelowMinimum, 0);
        EXPECT_EQ(m.longestRunOfSpeedDaysBelowMinimum, 0);
    }
}

TEST(ReportModelSpeedTestsTest, FindsTheLongestRunOfDaysAllBelow) {
    // Monday 5 to Saturday 10 January, all below but Wednesday, which has one test at the
    // minimum; Sunday's only test has no download and neither makes nor spoils its day.
    const ReportModel m =
        model({test("2026-01-05 09:00 +00", 10), test("2026-01-06 09:00 +00", 10),
               test("2026-01-07 09:00 +00", 10), test("2026-01-07 21:00 +00", 50),
               test("2026-01-08 09:00 +00", 10), test("2026-01-09 09:00 +00", 10),
               test("2026-01-10 23:59 +00", 10), test("2026-01-11 09:00 +00", std::nullopt)},
              50);
    // Six tests fall below, but the evening test of 50 clears Wednesday and leaves 5 days, in runs
    // of 2 and 3.
    EXPECT_EQ(m.speedTestsBelowMinimum, 6);
    EXPECT_EQ(m.speedDaysAllBelowMinimum, 5);
    EXPECT_EQ(m.longestRunOfSpeedDaysBelowMinimum, 3);
}

// The last two tests are at 22:30 and 23:30 UTC on the 29th, so UTC days would merge them; London
// days give 3. Sunday has 23 hours, so adding 24 to its start would miss the start of Monday and
// break the run.
TEST(ReportModelSpeedTestsTest, DaysEitherSideOfAClockChangeAreSuccessive) {
    // Saturday 28 March, the 23-hour Sunday and Monday 30 March 2026 in London.
    const ReportModel m = model({test("2026-03-28 12:00 +00", 10), test("2026-03-29 23:30 +01", 10),
                                 test("2026-03-30 00:30 +01", 10)},
                                50);
    EXPECT_EQ(m.speedDaysAllBelowMinimum, 3);
    EXPECT_EQ(m.longestRunOfSpeedDaysBelowMinimum, 3);
}

} // namespace
