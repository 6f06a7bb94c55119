/*
 * Fills the engine's Services with the real clocks, routing, path watcher, scheduler and sleep
 * source, each owned by the struct handed over.
 */
#include "monitor/MonitorEngine.h"
#include "platform/BootClockScheduler.h"
#include "platform/LogindSleepWake.h"
#include "platform/SystemClock.h"
#include "probes/PathWatcher.h"
#include "probes/WifiName.h"

namespace skelvane {

MonitorEngine::Services MonitorEngine::Services::live() {
    Services services;
    services.clock = systemNow;
    services.sinceBoot = bootClockNow;
    services.routingNow = [] { return RoutingInfo::current(); };
    // The engine's link() dereferences the path with no null check, so a Services needs one.
    services.path = std::make_unique<PathWatcher>();
    services.scheduler = std::make_unique<BootClockScheduler>();
    services.sleepWake = std::make_unique<LogindSleepWake>();
    services.wifiName = [](const std::string& interface) { return WifiName::of(interface); };
    return services;
}

} // namespace skelvane
