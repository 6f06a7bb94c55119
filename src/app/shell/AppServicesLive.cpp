/*
 * Fills the services with the system clock, the D-Bus connections and functions that probe, look
 * up or scan only when called. Those that need something from the environment hold their own copy,
 * so they stay valid after it has moved into the result.
 */
#include "shell/AppServices.h"

#include "copies/AppCopiesScanner.h"
#include "monitor/NetworkLookupClient.h"
#include "platform/PowerSupply.h"
#include "platform/SystemClock.h"
#include "probes/CycleRunner.h"
#include "probes/ICMPPinger.h"
#include "probes/RoutingInfo.h"
#include "probes/SimulatedProber.h"

namespace skelvane {

AppServices AppServices::live(AppEnvironment environment) {
    AppServices services;
    services.clock = systemNow;
    services.sessionBus = QDBusConnection::sessionBus();
    services.systemBus = QDBusConnection::systemBus();
    services.powerSupplyFolder = PowerSupply::defaultFolder;
    services.monitor = MonitorEngine::Services::live();
    services.speedTest = SpeedTestRunner::Services::live();

    const std::optional<std::string> simulation = environment.debug.simulationFile;
    services.prober =
        [simulation](std::vector<std::string> targets) -> std::shared_ptr<CycleProbing> {
        CycleRunner runner(std::move(targets));
        // With a simulation file, the runner for the same targets goes into the simulated prober
        // instead of being returned itself.
        if (simulation) {
            return std::make_shared<SimulatedProber>(*simulation, std::move(runner));
        }
        return std::make_shared<CycleRunner>(std::move(runner));
    };
    services.networkLookup = [] {
        // Made on each call, so the base URL is asked for anew; the returned lookup shares
        // ownership and keeps the client alive as long as a copy of it exists.
        auto client =
            std::make_shared<NetworkLookupClient>(NetworkLookupClient::configuredBaseURL());
        return [client](MonitorEngine::LookupCompletion done) { client->lookup(std::move(done)); };
    };
    services.icmpAccessRefused = [] { return ICMPPinger::accessRefused(); };
    services.routerAddress = [] { return RoutingInfo::current().gateway; };
    services.pingRouter = [](const std::string& router) {
        return ICMPPinger::pingBlocking(router, 1, 1.0, 0.05);
    };
    services.otherCopies = [paths = environment.paths, debug = environment.debug] {
        return AppCopiesScanner(AppCopiesScanner::fromEnvironment(paths, debug)).conflicting();
    };
    // Moved last, because the simulation file, paths and debug switches are copied out of it
    // above.
    services.environment = std::move(environment);
    return services;
}

} // namespace skelvane
