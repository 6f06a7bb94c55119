#include "model/Incident.h"

#include <array>

namespace skelvane {

Fault Incident::fault() const {
    // Ties go to the earlier state: the provider's line before the router, the router before
    // name lookup; degraded last, so a slowdown is blamed on slowness.
    static constexpr std::array candidates{CycleState::ispDown,    CycleState::routerDown,
                                           CycleState::dnsFailure, CycleState::internetDown,
                                           CycleState::noNetwork,  CycleState::degraded};
    std::optional<CycleState> best;
    std::int64_t bestCount = 0;
    for (const CycleState state : candidates) {
        const auto found = stateCounts.find(state);
        if (found != stateCounts.end() && found->second > bestCount) {
            best = state;
            bestCount = found->second;
        }
    }
    if (best) {
        return faultFor(*best);
    }
    return kind == IncidentKind::slowdown ? Fault::slow : Fault::unknown;
}

} // namespace skelvane
