#pragma once

#include "environment/AppPaths.h"
#include "environment/DebugSwitches.h"

#include <filesystem>
#include <string>

namespace skelvane {

// The user's folders and the debug switches, read from the process environment once by the
// entry point and handed to the parts that need them.
struct AppEnvironment {
    AppPaths paths;
    DebugSwitches debug;

    static AppEnvironment read();
};

// The scratch log a debug run names, when it can be one: nothing there yet, or a regular file
// (links followed). Anything else (a device, a folder) throws std::runtime_error, because SQLite
// would put its journal beside it, "/dev/null-journal" for "/dev/null".
std::filesystem::path checkedScratchLog(const std::string& path);

} // namespace skelvane
