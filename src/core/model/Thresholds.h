#pragma once

#include <cstdint>
#include <optional>

namespace skelvane {

// The limits a cycle is judged against.
struct Thresholds {
    double latencyMs = 0;                // median internet round trip above this is slow
    double internetLoss = 0;             // fraction of internet echoes lost that is slow
    double routerLoss = 0;               // fraction of router echoes lost that is slow
    std::optional<double> sustainedLoss; // loss-window share that is slow; absent: test off
    std::int64_t lossWindowPings = 0;    // loss-window size in echoes

    static Thresholds standard() { return {150, 0.5, 0.6, 0.03, 90}; }

    bool operator==(const Thresholds&) const = default;
};

} // namespace skelvane
