/*
 * Checks which reason, if there is one, keeps a cycle from being measured. One table changes a
 * normal set of conditions case by case, and the cases with two conditions fix the ranking:
 * paused, asleep, waking, switching network, speed test, clock gap. The remaining cases probe the
 * exact edges of the time limits.
 */
#include "model/CycleSuppression.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using CycleSuppression::Conditions;

TEST(CycleSuppressionTest, Reason) {
    // A cycle 10 s after the last one, with 60 s to settle after a wake, 15 s after a change of
    // network and a gap from 30 s on; each case changes that.
    const Conditions usual{.now = 1000,
                           .settleAfterWake = 60,
                           .settleAfterNetworkChange = 15,
                           .lastCycleAt = 990,
                           .longestWait = 30};
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(Conditions&);
        std::optional<Suppression> reason;
    };
    // Settling ends exactly at its limit: a wake at 941 is 59 s ago and still counts, one at 940
    // is 60 s ago and does not. A wake or network change later than now counts as still settling,
    // as can happen after a clock change. The gap works the other way round: 30 s since the last
    // cycle is allowed, 30.5 s is not. Without an earlier cycle there is nothing to measure a gap
    // from, so even a clock stepped back gives no reason.
    const Case cases[] = {
        {"measured", [](Conditions&) {}, std::nullopt},
        {"paused", [](Conditions& c) { c.paused = true; }, Suppression::paused},
        {"paused while asleep",
         [](Conditions& c) {
             c.paused = true;
             c.asleep = true;
         },
         Suppression::paused},
        {"asleep", [](Conditions& c) { c.asleep = true; }, Suppression::asleep},
        {"asleep after an earlier wake",
         [](Conditions& c) {
             c.asleep = true;
             c.wokeAt = 990;
         },
         Suppression::asleep},
        {"woke 59 s ago", [](Conditions& c) { c.wokeAt = 941; }, Suppression::waking},
        {"woke 60 s ago", [](Conditions& c) { c.wokeAt = 940; }, std::nullopt},
        {"woke later than now", [](Conditions& c) { c.wokeAt = 1005; }, Suppression::waking},
        {"waking and a new network",
         [](Conditions& c) {
             c.wokeAt = 990;
             c.networkChangedAt = 995;
         },
         Suppression::waking},
        {"network changed 14 s ago", [](Conditions& c) { c.networkChangedAt = 986; },
         Suppression::switchingNetwork},
        {"network changed 15 s ago", [](Conditions& c) { c.networkChangedAt = 985; }, std::nullopt},
        {"network changed later than now", [](Conditions& c) { c.networkChangedAt = 1001; },
         Suppression::switchingNetwork},
        {"new network during a speed test",
         [](Conditions& c) {
             c.networkChangedAt = 995;
             c.speedTestRunning = true;
         },
         Suppression::switchingNetwork},
        {"speed test", [](Conditions& c) { c.speedTestRunning = true; }, Suppression::speedTest},
        {"speed test across a gap",
         [](Conditions& c) {
             c.speedTestRunning = true;
             c.lastCycleAt = 900;
         },
         Suppression::speedTest},
        {"longest wait exactly", [](Conditions& c) { c.lastCycleAt = 970; }, std::nullopt},
        {"just over the longest wait", [](Conditions& c) { c.lastCycleAt = 969.5; },
         Suppression::clockGap},
        {"clock stepped back", [](Conditions& c) { c.steppedBack = true; }, Suppression::clockGap},
        {"no earlier cycle",
         [](Conditions& c) {
             c.lastCycleAt.reset();
             c.steppedBack = true;
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works on its own copy, so a condition set by one does not carry over to the
        // next.
        Conditions conditions = usual;
        c.change(conditions);
        EXPECT_EQ(CycleSuppression::reason(conditions), c.reason);
    }
}

} // namespace
} // namespace skelvane
