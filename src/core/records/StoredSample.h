#pragma once

#include "model/CycleState.h"
#include "model/Instant.h"

#include <cstdint>
#include <optional>

namespace skelvane {

// A samples row as read back: one cycle, or one rolled-up minute of cycles.
struct StoredSample {
    Instant time = 0; // the cycle, or the start of a rolled-up minute
    CycleState state = CycleState::ok;
    std::optional<double> routerRTTMs;   // median; absent when not probed or no answer
    std::optional<double> internetRTTMs; // median of all targets; absent when none answered
    std::int64_t internetSent = 0;
    std::int64_t internetReceived = 0;
    bool dnsFailed = false;
    bool duringSpeedTest = false;
    std::int64_t cycles = 1;

    bool operator==(const StoredSample&) const = default;
};

} // namespace skelvane
