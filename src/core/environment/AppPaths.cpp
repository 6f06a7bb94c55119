/*
 * Turns environment variables into the absolute folder paths the program works with.
 * fromEnvironment settles the home first, because the defaults of the data, config and state
 * folders are built on it. The path methods only append fixed names to the stored folders, and
 * nothing here looks at the disk.
 */
#include "environment/AppPaths.h"

namespace skelvane {

namespace {

bool isAbsolute(const std::string& path) {
    return path.starts_with('/');
}

// The variable when it holds an absolute path.
std::optional<std::string> absoluteValue(const Environment& environment, std::string_view name) {
    std::string value = environmentValue(environment, name);
    if (!isAbsolute(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

AppPaths AppPaths::fromEnvironment(const Environment& environment,
                                   const std::string& passwordHome) {
    AppPaths paths;
    // The password entry passes the same test as HOME, so home comes out absolute whatever the
    // caller hands in.
    paths.home = absoluteValue(environment, "HOME")
                     .value_or(isAbsolute(passwordHome) ? passwordHome : std::string("/"));
    // "/" as the home would otherwise give "//.config".
    const std::string base = paths.home == "/" ? std::string() : paths.home;
    paths.dataHome = absoluteValue(environment, "XDG_DATA_HOME").value_or(base + "/.local/share");
    paths.configHome = absoluteValue(environment, "XDG_CONFIG_HOME").value_or(base + "/.config");
    paths.stateHome = absoluteValue(environment, "XDG_STATE_HOME").value_or(base + "/.local/state");
    paths.runtimeDir = absoluteValue(environment, "XDG_RUNTIME_DIR");
    // Relative entries are dropped one at a time and the defaults step in only when none is left:
    // "share:/opt/share" gives just /opt/share, without the two defaults.
    for (auto& dir : colonSeparated(environmentValue(environment, "XDG_DATA_DIRS"))) {
        if (isAbsolute(dir)) {
            paths.dataDirs.push_back(std::move(dir));
        }
    }
    if (paths.dataDirs.empty()) {
        paths.dataDirs = {"/usr/local/share", "/usr/share"};
    }
    return paths;
}

std::string AppPaths::logFile() const {
    return dataHome + "/Skelvane/log.sqlite";
}

std::string AppPaths::settingsFolder() const {
    return configHome + "/Skelvane";
}

std::vector<std::string> AppPaths::applicationFolders() const {
    // The data home goes first because the order of this list is the precedence.
    std::vector<std::string> folders{dataHome + "/applications"};
    for (const auto& dir : dataDirs) {
        folders.push_back(dir + "/applications");
    }
    return folders;
}

} // namespace skelvane
