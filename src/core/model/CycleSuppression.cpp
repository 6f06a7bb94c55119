/*
 * Decides whether a due cycle is skipped and why, by testing the conditions in order of
 * precedence.
 */
#include "model/CycleSuppression.h"

namespace skelvane::CycleSuppression {

namespace {

bool settling(Instant now, const std::optional<Instant>& since, double settleTime) {
    // The comparison is strict: woken at 100 with 10 to settle, 109 is still settling and 110 is
    // not.
    return since && now - *since < settleTime;
}

} // namespace

std::optional<Suppression> reason(const Conditions& c) {
    if (c.paused) {
        return Suppression::paused;
    }
    if (c.asleep) {
        return Suppression::asleep;
    }
    if (settling(c.now, c.wokeAt, c.settleAfterWake)) {
        return Suppression::waking;
    }
    if (settling(c.now, c.networkChangedAt, c.settleAfterNetworkChange)) {
        return Suppression::switchingNetwork;
    }
    if (c.speedTestRunning) {
        return Suppression::speedTest;
    }
    // The first cycle has no predecessor, so it cannot be a gap.
    if (c.lastCycleAt && (c.steppedBack || c.now - *c.lastCycleAt > c.longestWait)) {
        return Suppression::clockGap;
    }
    return std::nullopt;
}

} // namespace skelvane::CycleSuppression
