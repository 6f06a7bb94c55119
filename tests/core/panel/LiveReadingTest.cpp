/*
 * Checks how one cycle's raw probe results are condensed into the reading that the panel shows.
 * Two helpers build ping statistics and samples, and a table pairs each sample with the whole
 * reading expected from it, so a field left out of an expectation must hold its default. The state
 * is handed in beside the sample and passes through unchanged.
 */
#include "panel/LiveReading.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TargetProbe target(const char* address, std::int64_t sent, std::vector<double> rtts) {
    // Counted before rtts is moved from, since its size is not dependable afterwards. Any gap
    // between sent and received is the loss: 3 sent with two times means one lost.
    const auto received = std::int64_t(rtts.size());
    return {address, PingStats{sent, received, std::move(rtts)}};
}

// The defaults stand for a cycle with no HTTPS result and no suppression, so a case spells these
// out only when it depends on them.
CycleSample sample(std::optional<PingStats> gateway, std::vector<TargetProbe> targets,
                   std::optional<bool> httpOK = std::nullopt,
                   std::optional<Suppression> suppression = std::nullopt) {
    CycleSample sample;
    sample.gateway = std::move(gateway);
    sample.targets = std::move(targets);
    sample.httpOK = httpOK;
    sample.suppression = suppression;
    return sample;
}

TEST(LiveReadingTest, WithoutSampleOnlyTheStateIsKnown) {
    const auto reading = LiveReading::fromSample(std::nullopt, CycleState::ok);
    EXPECT_EQ(reading, (LiveReading{.state = CycleState::ok, .routerChecked = false}));
    EXPECT_EQ(LiveReading::fromSample(std::nullopt, std::nullopt),
              (LiveReading{.routerChecked = false}));
}

TEST(LiveReadingTest, FromSample) {
    struct Case {
        const char* name;
        CycleSample sample;
        LiveReading reading;
    };
    // In the first case the router's 2, 3, 4 give 3, and the targets' 10, 20, 30, 40 give 25,
    // midway between 20 and 30; 4 of 6 echoes came back, so the loss is 2/6. A gateway entry
    // without replies still sets routerChecked, while an absent one clears it. With nothing sent
    // the loss stays unset instead of dividing by zero. httpsOnly needs both an HTTPS answer and
    // no echo from the targets.
    const Case cases[] = {
        {"medians and loss over all targets",
         sample(PingStats{3, 3, {4, 2, 3}},
                {target("1.1.1.1", 3, {10, 30}), target("8.8.8.8", 3, {20, 40})}, true),
         {.state = CycleState::ok,
          .routerMs = 3,
          .internetMs = 25,
          .internetLoss = 2.0 / 6.0,
          .httpsOnly = false,
          .routerChecked = true}},
        {"router probed without reply",
         sample(PingStats::none(3), {target("1.1.1.1", 3, {18, 18, 18})}),
         {.state = CycleState::ok, .internetMs = 18, .internetLoss = 0, .routerChecked = true}},
        {"router not probed",
         sample(std::nullopt, {target("1.1.1.1", 2, {18, 18})}),
         {.state = CycleState::ok, .internetMs = 18, .internetLoss = 0, .routerChecked = false}},
        {"targets sent nothing: no loss figure",
         sample(PingStats{1, 1, {2}}, {target("1.1.1.1", 0, {})}),
         {.state = CycleState::ok, .routerMs = 2, .routerChecked = true}},
        {"no targets and HTTPS answered",
         sample(PingStats{1, 1, {2}}, {}, true),
         {.state = CycleState::ok, .routerMs = 2, .httpsOnly = true, .routerChecked = true}},
        {"targets silent and HTTPS answered",
         sample(std::nullopt, {target("1.1.1.1", 3, {})}, true),
         {.state = CycleState::ok, .internetLoss = 1, .httpsOnly = true, .routerChecked = false}},
        {"HTTPS failed",
         sample(std::nullopt, {target("1.1.1.1", 3, {})}, false),
         {.state = CycleState::ok, .internetLoss = 1, .routerChecked = false}},
        {"suppressed cycle",
         sample(std::nullopt, {}, std::nullopt, Suppression::asleep),
         {.state = CycleState::ok, .suppression = Suppression::asleep, .routerChecked = false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The state given is ok for every row, even the suppressed one, which shows that it is not
        // worked out from the sample.
        EXPECT_EQ(LiveReading::fromSample(c.sample, CycleState::ok), c.reading);
    }
}

} // namespace
} // namespace skelvane
