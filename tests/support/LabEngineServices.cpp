/*
 * Fills the engine's services with live clocks, watcher and scheduler, while each routing query
 * gets a copy of the one captured `routing`; `sleepWake` and `wifiName` are left as they were
 * constructed.
 */
#include "LabEngineServices.h"

#include "platform/BootClockScheduler.h"
#include "platform/SystemClock.h"
#include "probes/PathWatcher.h"

namespace skelvane::test {

MonitorEngine::Services labEngineServices(RoutingInfo routing) {
    MonitorEngine::Services services;
    services.clock = systemNow;
    services.sinceBoot = bootClockNow;
    services.routingNow = [routing = std::move(routing)] { return routing; };
    services.path = std::make_unique<PathWatcher>();
    services.scheduler = std::make_unique<BootClockScheduler>();
    return services;
}

} // namespace skelvane::test
