#pragma once

#include "model/PingStats.h"

#include <string>

namespace skelvane {

// One internet target of a cycle.
struct TargetProbe {
    std::string address; // IPv4, dotted
    PingStats stats;

    bool operator==(const TargetProbe&) const = default;
};

} // namespace skelvane
