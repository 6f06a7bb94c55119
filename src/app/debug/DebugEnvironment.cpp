/*
 * Answers questions about debug settings from environment variables, with SKELVANE_DEBUG as the
 * gate: outside a debug run the paths are absent, the speed test is off and the description stays
 * "default".
 */
#include "debug/DebugEnvironment.h"

#include <cstdlib>
#include <cstring>

namespace skelvane::DebugEnvironment {

namespace {

std::optional<std::string> debugValue(const char* name) {
    const char* value = std::getenv(name);
    if (!isDebugRun() || value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

} // namespace

bool isDebugRun() {
    // Decided at the first call and kept, while the other variables are read again on each call.
    static const bool debug = [] {
        const char* value = std::getenv("SKELVANE_DEBUG");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return debug;
}

std::optional<std::string> databasePath() {
    return debugValue("SKELVANE_DB");
}

std::optional<std::string> simulationFile() {
    return debugValue("SKELVANE_SIMULATE");
}

bool speedTestAtLaunch() {
    const char* value = std::getenv("SKELVANE_SPEEDTEST");
    return isDebugRun() && value != nullptr && std::strcmp(value, "1") == 0;
}

std::string logDescription() {
    std::string text = "default";
    if (const auto path = databasePath()) {
        text = "scratch " + *path;
    }
    if (const auto file = simulationFile()) {
        // Appended rather than assigned, so simulating on the real log gives "default, SIMULATION
        // control file /tmp/s".
        text += ", SIMULATION control file " + *file;
    }
    return text;
}

} // namespace skelvane::DebugEnvironment
