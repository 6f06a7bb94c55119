#pragma once

#include "settings/Setting.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>

// Every stored setting, each defined once: its name, its type and its default.
namespace skelvane::SettingsKey {

inline constexpr Setting<bool> allowURLCommands{"allowURLCommands", false};
// The stored form is AppAppearance's case name.
inline constexpr Setting<std::string_view> appearanceTheme{"appearanceTheme", "system"};
inline constexpr Setting<bool> hasSeenWelcome{"hasSeenWelcome", false};
inline constexpr Setting<bool> keepAwakeOnPower{"keepAwakeOnPower", false};
// Seconds between cycles.
inline constexpr Setting<std::int64_t> monitorInterval{"monitorInterval", 10};
inline constexpr Setting<std::int64_t> latencyThresholdMs{"latencyThresholdMs", 150};
inline constexpr Setting<std::int64_t> lossThresholdPercent{"lossThresholdPercent", 50};
inline constexpr Setting<std::int64_t> sustainedLossPercent{"sustainedLossPercent", 3};
// Also the targets used when the stored text names none.
inline constexpr Setting<std::string_view> internetTargets{"internetTargets",
                                                           "1.1.1.1, 8.8.8.8, 9.9.9.9"};
inline constexpr Setting<bool> publicNetworkLookup{"publicNetworkLookup", true};
inline constexpr Setting<std::int64_t> speedTestEveryHours{"speedTestEveryHours", 0};
inline constexpr Setting<double> minimumDownloadMbps{"minimumDownloadMbps", 0.0};
inline constexpr Setting<std::string_view> planName{"planName", ""};
// The stored form is UKNation's case name or "none"; registered as "englandAndWales" instead
// when the user's region is GB.
inline constexpr Setting<std::string_view> ukNation{"ukNation", "none"};
inline constexpr Setting<bool> notificationsEnabled{"notificationsEnabled", true};
inline constexpr Setting<std::int64_t> notifyMinimumMinutes{"notifyMinimumMinutes", 0};
inline constexpr Setting<bool> quietHoursEnabled{"quietHoursEnabled", false};
// Minutes after midnight.
inline constexpr Setting<std::int64_t> quietHoursStart{"quietHoursStart", 1320};
inline constexpr Setting<std::int64_t> quietHoursEnd{"quietHoursEnd", 420};

// The settings that are registered, dumped and accepted by the validated writer, in the order of
// registration and of the message that lists the known keys.
inline constexpr std::tuple registered{allowURLCommands,
                                       appearanceTheme,
                                       hasSeenWelcome,
                                       keepAwakeOnPower,
                                       monitorInterval,
                                       latencyThresholdMs,
                                       lossThresholdPercent,
                                       sustainedLossPercent,
                                       internetTargets,
                                       publicNetworkLookup,
                                       speedTestEveryHours,
                                       minimumDownloadMbps,
                                       planName,
                                       ukNation,
                                       notificationsEnabled,
                                       notifyMinimumMinutes,
                                       quietHoursEnabled,
                                       quietHoursStart,
                                       quietHoursEnd};

// Read by the updater only; never registered, dumped or accepted by the validated writer. The
// empty text stands for the built-in feed.
inline constexpr Setting<std::string_view> updateFeedURL{"updateFeedURL", ""};
// Whether the updater checks on its own; kept by the updater like updateFeedURL.
inline constexpr Setting<bool> automaticallyCheckForUpdates{"automaticallyCheckForUpdates", true};
// The panel's global hot key as the settings window recorded it ("Ctrl+Alt+K"), and its default
// as the registry shows it. Kept by the hot key itself: not registered, dumped only as "hotkey",
// refused by the validated writer.
inline constexpr Setting<std::string_view> togglePanelShortcut{"togglePanelShortcut",
                                                               "Meta+Shift+W"};

namespace detail {

template <typename T> constexpr auto namesOfType() {
    constexpr std::size_t count = std::apply(
        [](const auto&... setting) {
            return (std::size_t{0} + ... +
                    (std::is_same_v<typename std::remove_cvref_t<decltype(setting)>::Value, T>
                         ? 1
                         : 0));
        },
        registered);
    std::array<std::string_view, count> names{};
    std::size_t at = 0;
    std::apply(
        [&](const auto&... setting) {
            ((std::is_same_v<typename std::remove_cvref_t<decltype(setting)>::Value, T>
                  ? void(names[at++] = setting.name)
                  : void()),
             ...);
        },
        registered);
    return names;
}

} // namespace detail

// The names of the registered settings, in their order.
inline constexpr auto all = std::apply(
    [](const auto&... setting) {
        return std::array<std::string_view, sizeof...(setting)>{setting.name...};
    },
    registered);

// The registered settings stored as booleans, and those stored as 64-bit integers.
inline constexpr auto flags = detail::namesOfType<bool>();
inline constexpr auto integers = detail::namesOfType<std::int64_t>();

} // namespace skelvane::SettingsKey
