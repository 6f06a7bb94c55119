/*
 * Reads the debug switches out of an environment map into one plain struct. Two switches are read
 * in any run; the rest are read only after the debug switch has been found on, so otherwise they
 * keep the defaults of their members. Text switches go through nonEmpty and numeric ones through
 * number.
 */
#include "environment/DebugSwitches.h"

#include <charconv>
#include <cmath>

namespace skelvane {

namespace {

std::optional<std::string> nonEmpty(std::string value) {
    if (value.empty()) {
        return std::nullopt;
    }
    return value;
}

// The whole text as a finite number, in the "C" form.
std::optional<double> number(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that does not fit, so "5s" is refused because stop
    // is not the end. Empty text gives an error, while "inf" and "nan" do parse and need the
    // finite test.
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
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
        // Leaving here is what keeps a normal run on the real log, even with SKELVANE_DB set.
        return switches;
    }
    switches.database = nonEmpty(value("SKELVANE_DB"));
    switches.simulationFile = nonEmpty(value("SKELVANE_SIMULATE"));
    switches.speedTestAtLaunch = value("SKELVANE_SPEEDTEST") == "1";
    switches.otherCopies = colonSeparated(value("SKELVANE_OTHER_COPIES"));
    switches.exportPath = nonEmpty(value("SKELVANE_EXPORT"));
    switches.reduceMotion = value("SKELVANE_REDUCE_MOTION") == "1";
    switches.reduceTransparency = value("SKELVANE_REDUCE_TRANSPARENCY") == "1";
    switches.snapshotDirectory = nonEmpty(value("SKELVANE_SNAPSHOT_DIR"));
    switches.snapshotDelay = number(value("SKELVANE_SNAPSHOT_DELAY")).value_or(5.0);
    // A day at most, so that it stays within what a timer can count in milliseconds.
    if (const auto seconds = number(value("SKELVANE_TOAST_SECONDS"));
        seconds && *seconds > 0 && *seconds <= 24 * 3600) {
        switches.toastSeconds = *seconds;
    }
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
