#pragma once

#include "model/CycleSample.h"
#include "model/CycleState.h"
#include "model/Suppression.h"

#include <optional>

namespace skelvane {

// The live figures of the last check cycle. A default reading is the panel's before the first
// cycle: nothing known, and the router not reported as unchecked.
struct LiveReading {
    std::optional<CycleState> state{}; // absent before the first cycle
    std::optional<Suppression> suppression{};
    std::optional<double> routerMs{};     // median round trip to the router
    std::optional<double> internetMs{};   // median round trip over all internet targets
    std::optional<double> internetLoss{}; // 0...1 of the internet echoes sent
    bool httpsOnly = false;               // HTTPS answered though no target answered an echo
    bool routerChecked = true;            // the router was probed in the cycle

    // The reading of a cycle's sample and verdict; without a sample only the state is known and
    // the router counts as unchecked.
    static LiveReading fromSample(const std::optional<CycleSample>& sample,
                                  std::optional<CycleState> state);

    bool operator==(const LiveReading&) const = default;
};

} // namespace skelvane
