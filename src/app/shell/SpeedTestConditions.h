#pragma once

#include "speedtest/SpeedTestRunner.h"

namespace skelvane {

class MonitorEngine;

// What the speed-test runner asks of monitoring before a test, as the engine stands now: whether
// the path it follows is metered or constrained, and whether an outage is open.
SpeedTestRunner::Conditions speedTestConditions(const MonitorEngine& engine);

} // namespace skelvane
