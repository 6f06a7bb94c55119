#pragma once

#include <optional>
#include <string>

namespace skelvane::DebugEnvironment {

// True when SKELVANE_DEBUG is exactly "1"; most debug facilities work only then.
bool isDebugRun();
// SKELVANE_DB in a debug run, when not empty: a scratch log instead of the real one.
std::optional<std::string> databasePath();
// SKELVANE_SIMULATE in a debug run, when not empty: the simulated prober's control file.
std::optional<std::string> simulationFile();
// SKELVANE_SPEEDTEST is exactly "1" in a debug run: a speed test 4 s after launch.
bool speedTestAtLaunch();
// "default" or "scratch <path>", then ", SIMULATION control file <path>" when simulating.
std::string logDescription();

} // namespace skelvane::DebugEnvironment
