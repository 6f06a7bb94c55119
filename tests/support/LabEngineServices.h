#pragma once

#include "monitor/MonitorEngine.h"

namespace skelvane::test {

// The engine's real clocks, path watcher and boot-clock sleeps, for an engine inside a network
// lab: the routing stays `routing`, and nothing reports sleep or wake (a lab has no logind).
MonitorEngine::Services labEngineServices(RoutingInfo routing);

} // namespace skelvane::test
