#pragma once

#include <string>
#include <string_view>

// How a check for updates is asked for, what the updater answers one the user asked for, and
// what it says of a build without a feed.
namespace skelvane::UpdateTexts {

// The tray menu's item and the settings window's button that ask for a check.
inline constexpr std::string_view checkForUpdates = "Check for Updates…";

inline constexpr std::string_view upToDate = "Skelvane is up to date";
inline constexpr std::string_view checkFailed = "Skelvane could not check for updates";
inline constexpr std::string_view noFeed =
    "This build checks for no updates: the system's package manager updates it.";

// "Skelvane 1.2.0 is the newest version."
inline std::string newestVersion(std::string_view running) {
    return "Skelvane " + std::string(running) + " is the newest version.";
}

// Why the feed gave no answer: "The update feed could not be read (HTTP status 404)."
inline std::string feedUnreadable(std::string_view reason) {
    return "The update feed could not be read (" + std::string(reason) + ").";
}

// Why the feed's answer was refused: "The update feed could not be understood (…)."
inline std::string feedNotUnderstood(std::string_view reason) {
    return "The update feed could not be understood (" + std::string(reason) + ").";
}

} // namespace skelvane::UpdateTexts
