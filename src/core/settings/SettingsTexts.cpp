/*
 * Puts together the sentences and labels of the settings and welcome windows from values the
 * caller passes in. Each function returns a new string and keeps no state, while speeds and
 * relative days are worded by SpeedText and RelativeDayText.
 */
#include "settings/SettingsTexts.h"

#include "speedtest/SpeedText.h"
#include "texts/RelativeDayText.h"

namespace skelvane::SettingsTexts {

std::string changeNotSaved(std::string_view reason) {
    return "This change was not saved: " + std::string(reason);
}

std::string welcomeNotSaved(std::string_view reason) {
    return "Skelvane could not save its settings, so this window shows again at the next start: " +
           std::string(reason);
}

std::string targetsUsedLeavingOut(std::size_t leftOut) {
    // The count is not checked: 0 would read "0 entries left out", so this suits only text that
    // had at least one piece left out.
    return std::string(targetsUsed) + " " + std::to_string(leftOut) +
           (leftOut == 1 ? " entry left out: not an IPv4 address."
                         : " entries left out: not IPv4 addresses.");
}

std::string latestTitle(const std::optional<StoredSpeedTest>& latest, Instant now,
                        std::string_view timeZone) {
    if (!latest) {
        return "No test yet";
    }
    return "Last: " + SpeedText::mbps(latest->result.downloadMbps()) + " down, " +
           RelativeDayText::format(latest->time, now, timeZone, "en_GB", false);
}

std::string versionText(const std::optional<std::string>& shortVersion,
                        const std::optional<std::string>& build) {
    // A missing short version does not hide the build: build 27 alone gives "dev (27)".
    const std::string version = shortVersion.value_or("dev");
    return build ? version + " (" + *build + ")" : version;
}

std::string versionLabel(const std::optional<std::string>& availableVersion,
                         std::string_view runningVersion) {
    if (availableVersion) {
        return "Skelvane " + *availableVersion + " is available";
    }
    return "Skelvane " + std::string(runningVersion);
}

} // namespace skelvane::SettingsTexts
