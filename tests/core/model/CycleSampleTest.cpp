/*
 * Covers the plain values a cycle is made of: echo counts, DNS checks, the combined sample, and
 * the text and category of its states. Optional fields separate a check that was not made from one
 * that failed, and the tests hold the derived answers to that difference. The enum tests keep text
 * conversion and the list of cases in step with each other.
 */
#include "model/CycleSample.h"
#include "model/CycleState.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(PingStatsTest, LostNeverNegativeAndAnsweredNeedsAReply) {
    // Five replies to three echoes, as with duplicates, must give a loss of 0 and not -2.
    const PingStats excess{3, 5, {1, 2, 3, 4, 5}};
    EXPECT_EQ(excess.lost(), 0);
    EXPECT_TRUE(excess.answered());
    const PingStats silent{4, 0, {}};
    EXPECT_EQ(silent.lost(), 4);
    EXPECT_FALSE(silent.answered());
    EXPECT_EQ(PingStats::none(0), (PingStats{0, 0, {}}));
    EXPECT_EQ(PingStats::none(1).sent, 1);
}

// A check that was not made has no vote: with none made nothing failed, and with one made its
// result decides. With two, a single success is enough.
TEST(DNSProbeTest, FailedOnlyWhenEveryCheckMadeFailed) {
    struct Case {
        const char* name;
        std::optional<bool> system;
        std::optional<bool> direct;
        bool failed;
    };
    const Case cases[] = {
        {"no checks", std::nullopt, std::nullopt, false},
        {"system failed alone", false, std::nullopt, true},
        {"direct failed alone", std::nullopt, false, true},
        {"direct rescues system", false, true, false},
        {"system rescues direct", true, false, false},
        {"both failed", false, false, true},
        {"both fine", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((DNSProbe{c.system, c.direct, 12.0}).failed(), c.failed);
    }
}

TEST(CycleSampleTest, InternetReachableByEchoOrHttp) {
    // One reply out of three is enough, and the failed HTTP request right after the targets does
    // not cancel it.
    CycleSample sample{0,     true,         std::nullopt, {{"1.1.1.1", {3, 1, {20}}}},
                       false, std::nullopt, std::nullopt};
    EXPECT_TRUE(sample.internetReachable()) << "one echo is enough even when HTTP failed";
    sample.targets = {};
    sample.httpOK = true;
    EXPECT_TRUE(sample.internetReachable());
    // Both targets are present but silent, and an HTTP check that was not made must not be read as
    // success.
    sample.targets = {{"1.1.1.1", PingStats::none(3)}, {"8.8.8.8", PingStats::none(3)}};
    sample.httpOK = std::nullopt;
    EXPECT_FALSE(sample.internetReachable());
}

TEST(CycleSampleTest, InternetRTTsJoinTargetsInOrder) {
    CycleSample sample;
    EXPECT_TRUE(sample.internetRTTs().empty());
    sample.targets = {{"1.1.1.1", {2, 2, {10, 20}}}, {"8.8.8.8", {1, 1, {15}}}};
    // The times keep the order of the targets and are not sorted, so 15 stays behind 20.
    EXPECT_EQ(sample.internetRTTs(), (std::vector<double>{10, 20, 15}));
}

// Matching is case-sensitive and unknown or empty text gives no value, so callers have to handle
// the empty optional.
TEST(EnumTextTest, ExactCaseNamesOnly) {
    EXPECT_EQ(fromText<CycleState>("notMonitored"), CycleState::notMonitored);
    EXPECT_EQ(fromText<CycleState>("NotMonitored"), std::nullopt);
    EXPECT_EQ(fromText<Suppression>("speedTest"), Suppression::speedTest);
    EXPECT_EQ(fromText<Suppression>("speedtest"), std::nullopt);
    EXPECT_EQ(fromText<CycleState>(""), std::nullopt);
    // Going to text and back for each listed state catches a missing or duplicated name.
    for (const CycleState state : allCases<CycleState>()) {
        EXPECT_EQ(fromText<CycleState>(toText(state)), state);
    }
    EXPECT_EQ(allCases<Suppression>().front(), Suppression::paused);
    EXPECT_EQ(allCases<Suppression>().back(), Suppression::speedTest);
}

TEST(CycleStateTest, CategoryOfEveryState) {
    const std::pair<CycleState, CycleCategory> table[] = {
        {CycleState::ok, CycleCategory::good},
        {CycleState::degraded, CycleCategory::slow},
        {CycleState::dnsFailure, CycleCategory::down},
        {CycleState::ispDown, CycleCategory::down},
        {CycleState::routerDown, CycleCategory::down},
        {CycleState::internetDown, CycleCategory::down},
        {CycleState::noNetwork, CycleCategory::down},
        {CycleState::notMonitored, CycleCategory::unmonitored},
    };
    // Makes a newly added state fail here until the table gives it a category.
    ASSERT_EQ(std::size(table), allCases<CycleState>().size());
    for (const auto& [state, expected] : table) {
        SCOPED_TRACE(toText(state));
        EXPECT_EQ(category(state), expected);
    }
}

} // namespace
} // namespace skelvane
