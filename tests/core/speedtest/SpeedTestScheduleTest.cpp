/*
 * Tests the decisions around automatic speed tests: whether the chosen number of hours has passed
 * since the last test, and which reason, if there is one, holds a test back. isDue works purely on
 * the times passed in, and skipReason on four conditions. The last test covers the stored names of
 * the reasons and the sentences shown for them.
 */
#include "speedtest/SpeedTestSchedule.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

namespace skelvane {
namespace {

TEST(SpeedTestScheduleTest, Choices) {
    // 0 stands for tests on request only, which isDue treats as not due however old the last test
    // is.
    EXPECT_EQ(SpeedTestSchedule::choices, (std::array<std::int64_t, 5>{0, 1, 3, 6, 12}));
}

TEST(SpeedTestScheduleTest, IsDue) {
    struct Case {
        const char* name;
        std::int64_t everyHours;
        std::optional<Instant> last;
        bool due;
    };
    const Instant now = 1'700'000'000;
    // The limit is inclusive: 6 h is 21600 s, so a test 21540 s ago is not due and one exactly
    // 21600 s ago is. The interval need not be one of the choices, as 2 hours shows. A last test
    // lying in the future is not due. The largest hour count has no room for a multiplication by
    // 3600 in 64 bits, yet must still answer false.
    const Case cases[] = {
        {"only on request, never tested", 0, std::nullopt, false},
        {"only on request, long ago", 0, now - 1e7, false},
        {"negative hours", -6, std::nullopt, false},
        {"never tested", 6, std::nullopt, true},
        {"5 h 59 min ago", 6, now - (6 * 3600 - 60), false},
        {"exactly 6 h ago", 6, now - 6 * 3600, true},
        {"6 h 1 s ago", 6, now - (6 * 3600 + 1), true},
        {"hourly, 3599 s ago", 1, now - 3599, false},
        {"hourly, 3600 s ago", 1, now - 3600, true},
        {"a hour count off the choices", 2, now - 7200, true},
        {"last test in the future", 1, now + 60, false},
        {"huge hour count", std::numeric_limits<std::int64_t>::max(), now - 1e9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpeedTestSchedule::isDue(c.everyHours, c.last, now), c.due);
    }
}

TEST(SpeedTestScheduleTest, SkipReasonTakesTheFirstThatApplies) {
    using S = SpeedTestSkip;
    struct Case {
        const char* name;
        bool expensive, constrained, outageOpen, running;
        std::optional<S> reason;
    };
    // Several conditions can hold together, and the order of precedence is running, outage,
    // expensive, constrained. The rows with more than one flag set fix that order; the others show
    // that each flag works alone.
    const Case cases[] = {
        {"nothing", false, false, false, false, std::nullopt},
        {"constrained", false, true, false, false, S::constrainedPath},
        {"expensive", true, false, false, false, S::expensivePath},
        {"expensive and constrained", true, true, false, false, S::expensivePath},
        {"outage", false, false, true, false, S::outage},
        {"outage on an expensive path", true, true, true, false, S::outage},
        {"running", false, false, false, true, S::alreadyRunning},
        {"everything", true, true, true, true, S::alreadyRunning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            SpeedTestSchedule::skipReason(c.expensive, c.constrained, c.outageOpen, c.running),
            c.reason);
    }
}

TEST(SpeedTestSkipTest, TextsAndMessages) {
    struct Case {
        SpeedTestSkip reason;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {SpeedTestSkip::expensivePath, "expensivePath",
         "Skipped: this connection is marked as expensive (a phone hotspot or similar)."},
        {SpeedTestSkip::constrainedPath, "constrainedPath",
         "Skipped: Low Data Mode is on for this network."},
        {SpeedTestSkip::outage, "outage", "Skipped: the connection is down."},
        {SpeedTestSkip::alreadyRunning, "alreadyRunning", "A speed test is already running."},
    };
    // A set counts distinct reasons, so a row entered twice cannot hide a missing one. Adding a
    // reason to the enum fails the size check until it has a row here.
    std::set<SpeedTestSkip> covered;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toText(c.reason), c.text);
        // The name has to lead back to the same reason, with its letter case intact: "Outage" is
        // not found.
        EXPECT_EQ(fromText<SpeedTestSkip>(c.text), c.reason);
        EXPECT_EQ(message(c.reason), c.message);
        covered.insert(c.reason);
    }
    EXPECT_EQ(covered.size(), allCases<SpeedTestSkip>().size()) << "every reason has a row";
    EXPECT_EQ(fromText<SpeedTestSkip>("Outage"), std::nullopt);
}

} // namespace
} // namespace skelvane
