#pragma once

#include "model/CycleState.h"
#include "model/Instant.h"

#include <cstdint>
#include <optional>
#include <string>

namespace skelvane {

// One complete samples row, field per column: a cycle's own row, or a rolled-up minute.
struct SampleRow {
    Instant time = 0; // the cycle; for a combined row, the start of its minute
    CycleState state = CycleState::ok;
    std::optional<std::int64_t> routerSent; // absent when no router was probed
    std::optional<std::int64_t> routerReceived;
    std::optional<double> routerRTTMs; // median, milliseconds
    std::int64_t internetSent = 0;
    std::int64_t internetReceived = 0;
    std::optional<double> internetRTTMs; // median, milliseconds
    std::optional<bool> dnsSystem;
    std::optional<bool> dnsDirect;
    std::optional<bool> httpOK;
    std::optional<std::string> suppression; // the stored text, kept as it was read
    std::int64_t cycles = 1;                // cycles the row stands for

    bool operator==(const SampleRow&) const = default;
};

} // namespace skelvane
