#pragma once

#include <array>
#include <string_view>

namespace skelvane {

// The names of the stored settings. `all` is also the order of registration and of the message
// that lists the known keys.
struct SettingsKey {
    static constexpr std::array<std::string_view, 19> all{"allowURLCommands",
                                                          "appearanceTheme",
                                                          "hasSeenWelcome",
                                                          "keepAwakeOnPower",
                                                          "monitorInterval",
                                                          "latencyThresholdMs",
                                                          "lossThresholdPercent",
                                                          "sustainedLossPercent",
                                                          "internetTargets",
                                                          "publicNetworkLookup",
                                                          "speedTestEveryHours",
                                                          "minimumDownloadMbps",
                                                          "planName",
                                                          "ukNation",
                                                          "notificationsEnabled",
                                                          "notifyMinimumMinutes",
                                                          "quietHoursEnabled",
                                                          "quietHoursStart",
                                                          "quietHoursEnd"};

    // Stored as booleans.
    static constexpr std::array<std::string_view, 6> flags{
        "allowURLCommands",    "hasSeenWelcome",       "keepAwakeOnPower",
        "publicNetworkLookup", "notificationsEnabled", "quietHoursEnabled"};

    // Stored as 64-bit integers.
    static constexpr std::array<std::string_view, 8> integers{
        "monitorInterval",      "latencyThresholdMs",  "lossThresholdPercent",
        "sustainedLossPercent", "speedTestEveryHours", "notifyMinimumMinutes",
        "quietHoursStart",      "quietHoursEnd"};

    // Read by the updater only; never registered, dumped or accepted by the validated writer.
    static constexpr std::string_view updateFeedURL = "updateFeedURL";

    // The panel's global hot key as the settings window recorded it ("Ctrl+Alt+K"). Kept by the
    // hot key itself: not registered, dumped only as "hotkey", refused by the validated writer.
    static constexpr std::string_view togglePanelShortcut = "togglePanelShortcut";
};

} // namespace skelvane
