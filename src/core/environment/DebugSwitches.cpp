#include "environment/DebugSwitches.h"

namespace skelvane {

namespace {

std::optional<std::string> nonEmpty(std::string value) {
    if (value.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

DebugSwitches DebugSwitches::fromEnvironment(const Environment& environment) {
    const auto value = [&](std::string_view name) { return environmentValue(environment, name); };
    DebugSwitches switches;
    switches.logRequested = value("SKELVANE_LOG") == "debug";
    switches.debugRun = value("SKELVANE_DEBUG") == "1";
    if (!switches.debugRun) {
        return switches;
    }
    switches.database = nonEmpty(value("SKELVANE_DB"));
    switches.simulationFile = nonEmpty(value("SKELVANE_SIMULATE"));
    switches.speedTestAtLaunch = value("SKELVANE_SPEEDTEST") == "1";
    switches.otherCopies = colonSeparated(value("SKELVANE_OTHER_COPIES"));
    switches.exportPath = nonEmpty(value("SKELVANE_EXPORT"));
    return switches;
}

std::string DebugSwitches::logDescription() const {
    std::string text = database ? "scratch " + *database : "default";
    if (simulationFile) {
        text += ", SIMULATION control file " + *simulationFile;
    }
    return text;
}

} // namespace skelvane
