#pragma once

#include "model/CycleState.h"
#include "model/Instant.h"

#include <cstdint>

namespace skelvane {

// A run of failing cycles that ended before it became an incident.
struct Blip {
    Instant start = 0; // first failing cycle
    Instant end = 0;   // last failing cycle (not the first good one)
    std::int64_t cycles = 0;
    CycleCategory category = CycleCategory::down; // down or slow

    bool operator==(const Blip&) const = default;
};

} // namespace skelvane
