#pragma once

#include "model/Instant.h"
#include "model/Suppression.h"

#include <optional>

namespace skelvane::CycleSuppression {

// What is known when a cycle is due. Instants are seconds since 1970; durations are seconds.
struct Conditions {
    Instant now = 0;
    bool paused = false;
    bool asleep = false;
    // The last wake, and how long the connection is given to settle after it.
    std::optional<Instant> wokeAt = std::nullopt;
    double settleAfterWake = 0;
    // The last change of network, and how long the connection is given to settle after it.
    std::optional<Instant> networkChangedAt = std::nullopt;
    double settleAfterNetworkChange = 0;
    bool speedTestRunning = false;
    // The last cycle, and the longest wait after it that is no clock gap.
    std::optional<Instant> lastCycleAt = std::nullopt;
    double longestWait = 0;
    // The wall clock went back since the last cycle.
    bool steppedBack = false;
};

// Why the cycle is not measured, or absent when it is. When several reasons hold, the first of
// paused, asleep, waking, switchingNetwork, speedTest, clockGap is given. A settle time ends
// once it has fully passed; an instant later than `now` counts as within it.
std::optional<Suppression> reason(const Conditions& conditions);

} // namespace skelvane::CycleSuppression
