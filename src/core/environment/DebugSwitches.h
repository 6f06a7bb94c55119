#pragma once

#include "environment/Environment.h"

#include <optional>
#include <string>
#include <vector>

namespace skelvane {

// Every SKELVANE_* switch of the environment, read in one place. Apart from SKELVANE_LOG they
// act only in a debug run, and an empty value counts as unset.
struct DebugSwitches {
    bool logRequested = false;                 // SKELVANE_LOG is exactly "debug" (in any run)
    bool debugRun = false;                     // SKELVANE_DEBUG is exactly "1"
    std::optional<std::string> database;       // SKELVANE_DB: a scratch log instead of the real one
    std::optional<std::string> simulationFile; // SKELVANE_SIMULATE: the simulated prober's file
    bool speedTestAtLaunch = false;            // SKELVANE_SPEEDTEST is exactly "1"
    std::vector<std::string>
        otherCopies; // SKELVANE_OTHER_COPIES split at ":", empty pieces dropped
    std::optional<std::string> exportPath;        // SKELVANE_EXPORT: a report written after launch
    bool reduceMotion = false;                    // SKELVANE_REDUCE_MOTION is exactly "1"
    bool reduceTransparency = false;              // SKELVANE_REDUCE_TRANSPARENCY is exactly "1"
    std::optional<std::string> snapshotDirectory; // SKELVANE_SNAPSHOT_DIR: pictures of the views
    // SKELVANE_SNAPSHOT_DELAY in seconds when it reads as a finite number, else 5.
    double snapshotDelay = 5;
    // SKELVANE_TOAST_SECONDS when it reads as a number above 0 and at most a day, else 0.9: how
    // long a toast stays, so that a test can look at one however busy the machine is.
    double toastSeconds = 0.9;

    static DebugSwitches fromEnvironment(const Environment& environment);

    // The log in use: "default" or "scratch <path>", then ", SIMULATION control file <path>"
    // when simulating.
    std::string logDescription() const;

    bool operator==(const DebugSwitches&) const = default;
};

} // namespace skelvane
