#pragma once

#include "speedtest/SpeedTestRunner.h"

#include <string>

namespace skelvane::test {

// A speed-test runner's services for a test: the clock given, the zone Europe/London, the tool at
// `toolPath` (a path where there is none when no test may run), and a FakeScheduler, so that the
// schedule is only checked when the test fires it.
SpeedTestRunner::Services speedTestServices(SpeedTestRunner::Clock clock, std::string toolPath,
                                            SpeedTestTool::Limits limits = {});

} // namespace skelvane::test
