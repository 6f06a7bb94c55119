#include "BootClockScheduler.h"
#include "LogindSleepWake.h"
#include "MonitorEngine.h"
#include "PathWatcher.h"
#include "WifiName.h"

#include <chrono>

namespace skelvane {

MonitorEngine::Services MonitorEngine::Services::live() {
    Services services;
    services.clock = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    services.routingNow = [] { return RoutingInfo::current(); };
    services.path = std::make_unique<PathWatcher>();
    services.scheduler = std::make_unique<BootClockScheduler>();
    services.sleepWake = std::make_unique<LogindSleepWake>();
    services.wifiName = [](const std::string& interface) { return WifiName::of(interface); };
    return services;
}

} // namespace skelvane
