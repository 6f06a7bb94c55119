#pragma once

#include "model/DNSProbe.h"
#include "model/Instant.h"
#include "model/PingStats.h"
#include "model/Suppression.h"
#include "model/TargetProbe.h"

#include <optional>
#include <vector>

namespace skelvane {

// Everything one check cycle measured, or why it was not measured.
struct CycleSample {
    Instant time = 0;
    bool hasInterface = false;
    std::optional<PingStats> gateway;       // absent when the router was not probed
    std::vector<TargetProbe> targets;       // sorted by address text; empty when none were probed
    std::optional<bool> httpOK;             // absent when no HTTP probe was made
    std::optional<DNSProbe> dns;            // absent when no lookup was made
    std::optional<Suppression> suppression; // absent for a measured cycle

    // At least one target answered an echo.
    bool anyTargetAnswered() const;
    // Some target answered an echo, or else the HTTP probe succeeded.
    bool internetReachable() const;
    // Every target's round-trip times joined, in target order.
    std::vector<double> internetRTTs() const;

    bool operator==(const CycleSample&) const = default;
};

} // namespace skelvane
