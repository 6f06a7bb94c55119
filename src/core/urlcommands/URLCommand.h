#pragma once

#include "settings/SettingsTab.h"

#include <optional>
#include <string>
#include <string_view>

namespace skelvane {

// One URL of the program's scheme, "skelvane://command" or "skelvane://settings/tab-name", as
// the running program reads it. The URL comes from any local program: nothing in it is used
// but the command word and the tab name, each matched against the known ones.
struct URLCommand {
    enum class Kind {
        notOurs, // no scheme, or another one: skipped without a word
        unknown, // no host, or a host that names no command
        show,    // the panel, under the tray icon
        hide,    // the panel away, when shown
        speedTest,
        report,
        settings, // the settings window on `tab`, or on the tab it showed last
    };

    Kind kind = Kind::notOurs;
    std::optional<SettingsTab> tab;
    // A tab name was given but names no tab (settings only).
    bool unknownTab = false;

    // Scheme compared without case; the host lower-cased picks the command; the first path
    // component, percent-decoded and lower-cased, is the tab name. Further components, the query
    // and the fragment do not count.
    static URLCommand parse(std::string_view url);

    // Whether a command-line argument is a URL of the program's scheme ("skelvane:..." in any
    // letter case), to hand to the running copy.
    static bool isOurs(std::string_view url);

    // The URL as it may stand in a debug line: control characters and bytes outside ASCII are
    // percent-encoded, so that a URL cannot start a line of its own in the log; cut at 2,000
    // characters.
    static std::string loggable(std::string_view url);

    bool operator==(const URLCommand&) const = default;
};

} // namespace skelvane
