/*
 * Reads the engine's link and open incident at the moment of the call; an open incident of another
 * kind leaves outageOpen false.
 */
#include "shell/SpeedTestConditions.h"

#include "monitor/MonitorEngine.h"

namespace skelvane {

SpeedTestRunner::Conditions speedTestConditions(const MonitorEngine& engine) {
    const auto& open = engine.openIncident();
    return {.expensivePath = engine.link().isExpensive,
            .constrainedPath = engine.link().isConstrained,
            .outageOpen = open && open->kind == IncidentKind::outage};
}

} // namespace skelvane
