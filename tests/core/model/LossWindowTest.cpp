/*
 * Feeds hand-made cycles into a window of the newest echo outcomes and checks the loss share it
 * reports. Each observed cycle appends its answered and lost echoes, and the oldest outcomes fall
 * out once the window is full. The share stays nullopt until then. A cycle that does not count
 * either leaves the window as it was or, if suppressed, empties it.
 */
#include "model/LossWindow.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// The interface flag has to be set here, because a cycle without an interface does not count and
// would leave the window untouched.
CycleSample withTargets(std::vector<PingStats> stats) {
    CycleSample sample;
    sample.hasInterface = true;
    for (auto& s : stats) {
        sample.targets.push_back({"1.1.1.1", s});
    }
    return sample;
}

TEST(LossWindowTest, SizeIsAtLeastOne) {
    EXPECT_EQ(LossWindow(0).size(), 1);
    EXPECT_EQ(LossWindow(-3).size(), 1);
    EXPECT_EQ(LossWindow(1).size(), 1);
    EXPECT_EQ(LossWindow(90).size(), 90);
    EXPECT_EQ(LossWindow().size(), LossWindow::defaultSize);
}

TEST(LossWindowTest, KeepsTheNewestOutcomes) {
    LossWindow window(4);
    window.observe(withTargets({{3, 2, {1, 1}}}));
    EXPECT_EQ(window.count(), 3);
    EXPECT_EQ(window.lost(), 1);
    EXPECT_EQ(window.share(), std::nullopt) << "not full yet";

    // answered, lost, answered, answered: the oldest answered one dropped.
    window.observe(withTargets({{2, 2, {1, 1}}}));
    EXPECT_EQ(window.count(), 4);
    // One loss in four. Had the first cycle put its loss ahead of its answers, the loss would have
    // been the outcome dropped and the share would be 0.
    EXPECT_EQ(window.share(), 0.25);

    // Answers of a target go in before its losses, so the lost ones are the newest here.
    window.observe(withTargets({{3, 1, {1}}}));
    // The window now holds answered, answered, lost, lost, which is 2 of 4.
    EXPECT_EQ(window.share(), 0.5);
}

TEST(LossWindowTest, OnlyCyclesWithAnsweredEchoesCount) {
    LossWindow window(4);
    window.observe(withTargets({{2, 2, {1, 1}}}));
    // A copy taken before the outage lets the comparison cover the whole state, not just the
    // count.
    const LossWindow before = window;

    window.observe(withTargets({PingStats::none(3)}));
    EXPECT_EQ(window, before) << "an outage adds nothing";
    CycleSample noInterface = withTargets({{2, 2, {1, 1}}});
    noInterface.hasInterface = false;
    window.observe(noInterface);
    EXPECT_EQ(window, before);
    EXPECT_FALSE(LossWindow::counts(noInterface));
    EXPECT_FALSE(LossWindow::counts(withTargets({})));

    CycleSample paused = withTargets({{2, 2, {1, 1}}});
    paused.suppression = Suppression::paused;
    EXPECT_FALSE(LossWindow::counts(paused));
    window.observe(paused);
    EXPECT_EQ(window.count(), 0) << "a suppressed cycle empties the window";
    EXPECT_EQ(window.share(), std::nullopt);
}

TEST(LossWindowTest, ExcessRepliesAddOnlyAnsweredOutcomes) {
    LossWindow window(2);
    // Three answers to two echoes would make a loss count of -1, which has to be treated as none.
    window.observe(withTargets({{2, 3, {1, 1, 1}}}));
    EXPECT_EQ(window.count(), 2);
    EXPECT_EQ(window.lost(), 0);
}

TEST(LossWindowTest, HugeCountsKeepOnlyTheWindow) {
    LossWindow window(90);
    // The count is far too large to append outcome by outcome in reasonable time. The one answer
    // goes in first, so the later losses push it out and the share is exactly 1.
    window.observe(withTargets({{4'000'000'000'000, 1, {1}}}));
    EXPECT_EQ(window.count(), 90);
    EXPECT_EQ(window.share(), 1.0);
    window.reset();
    EXPECT_EQ(window.count(), 0);
    EXPECT_EQ(window.size(), 90);
}

} // namespace
} // namespace skelvane
