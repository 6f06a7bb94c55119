#pragma once

#include "environment/Environment.h"

#include <optional>
#include <string>
#include <vector>

namespace skelvane {

// The user's folders by the XDG base directory rules: a variable that is unset, empty or not an
// absolute path is ignored and the rule's default applies. Read once at start and handed to
// every part that names a file (the log, the settings, the copies scan, the single-copy socket).
struct AppPaths {
    std::string home;                      // HOME when absolute, else the password database's
    std::string dataHome;                  // XDG_DATA_HOME, else ~/.local/share
    std::string configHome;                // XDG_CONFIG_HOME, else ~/.config
    std::string stateHome;                 // XDG_STATE_HOME, else ~/.local/state
    std::optional<std::string> runtimeDir; // XDG_RUNTIME_DIR; there is no default
    std::vector<std::string> dataDirs;     // XDG_DATA_DIRS, else /usr/local/share, /usr/share

    // `passwordHome` is the home folder the password database gives the user (empty when
    // there is none); "/" stands in when neither it nor HOME is an absolute path.
    static AppPaths fromEnvironment(const Environment& environment,
                                    const std::string& passwordHome);

    std::string logFile() const;        // <dataHome>/Skelvane/log.sqlite
    std::string settingsFolder() const; // <configHome>/Skelvane
    // <folder>/applications for the data home, then for each data folder: in order of precedence.
    std::vector<std::string> applicationFolders() const;

    bool operator==(const AppPaths&) const = default;
};

} // namespace skelvane
