#pragma once

#include "records/StoredSpeedTest.h"

#include <optional>
#include <string>
#include <string_view>

namespace skelvane {

// The texts of the settings and welcome windows that depend on a value.
namespace SettingsTexts {

inline constexpr std::string_view targetsUsed = "Used from the next check.";
inline constexpr std::string_view targetsNeeded =
    "Type at least one IPv4 address, such as 1.1.1.1.";
inline constexpr std::string_view keepAwakeRefused =
    "The system refused to keep this computer awake, so it can still sleep when idle.";

// Said where a change was made when it could not be stored, with the store's reason:
// "This change was not saved: cannot write …: No space left on device"
std::string changeNotSaved(std::string_view reason);
// Said in the welcome window when it could not record that it was seen.
std::string welcomeNotSaved(std::string_view reason);

// The message after storing addresses when `leftOut` pieces of the text were no addresses:
// "Used from the next check. 2 entries left out: not IPv4 addresses."
std::string targetsUsedLeavingOut(std::size_t leftOut);

// The label of the run-now row: "No test yet", or "Last: 48.2 Mbps down, Today 09:30" with the
// test's time relative to `now` in `timeZone` (an IANA zone).
std::string latestTitle(const std::optional<StoredSpeedTest>& latest, Instant now,
                        std::string_view timeZone);

// The running version: the short version ("dev" when there is none), with the build number in
// brackets when there is one: "1.4 (27)".
std::string versionText(const std::optional<std::string>& shortVersion,
                        const std::optional<std::string>& build);

// The update row's label: "Skelvane 2.1 is available" while a version is on offer, else
// "Skelvane " and the running version.
std::string versionLabel(const std::optional<std::string>& availableVersion,
                         std::string_view runningVersion);

} // namespace SettingsTexts

} // namespace skelvane
