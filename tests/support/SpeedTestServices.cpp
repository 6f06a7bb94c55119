/*
 * Fills the services from the arguments and fixes the rest: the zone does not depend on the
 * machine's setting, and each call makes a scheduler of its own.
 */
#include "SpeedTestServices.h"

#include "EngineFakes.h"

namespace skelvane::test {

SpeedTestRunner::Services speedTestServices(SpeedTestRunner::Clock clock, std::string toolPath,
                                            SpeedTestTool::Limits limits) {
    SpeedTestRunner::Services services;
    services.clock = std::move(clock);
    services.timeZone = [] { return std::string("Europe/London"); };
    services.toolPath = std::move(toolPath);
    services.limits = limits;
    services.scheduler = std::make_unique<FakeScheduler>();
    return services;
}

} // namespace skelvane::test
