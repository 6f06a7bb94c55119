#include "BootClockScheduler.h"
#include "LogindSleepWake.h"
#include "MonitorEngine.h"
#include "PathWatcher.h"
#include "SystemClock.h"
#include "WifiName.h"

namespace skelvane {

MonitorEngine::Services MonitorEngine::Services::live() {
    Services services;
    services.clock = systemNow;
    services.routingNow = [] { return RoutingInfo::current(); };
    services.path = std::make_unique<PathWatcher>();
    services.scheduler = std::make_unique<BootClockScheduler>();
    services.sleepWake = std::make_unique<LogindSleepWake>();
    services.wifiName = [](const std::string& interface) { return WifiName::of(interface); };
    return services;
}

} // namespace skelvane
