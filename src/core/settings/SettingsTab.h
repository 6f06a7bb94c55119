#pragma once

#include "texts/EnumText.h"

#include <array>
#include <optional>
#include <string_view>

namespace skelvane {

// The tabs of the settings window in their order; a tab's number is its index in the window.
enum class SettingsTab { general, monitoring, speedTest, notifications };

template <> struct EnumNames<SettingsTab> {
    static constexpr std::array<std::string_view, 4> names{"general", "monitoring", "speedTest",
                                                           "notifications"};
};

namespace SettingsTabs {

// The tab with that number, 0 to 3; any other number gives none.
std::optional<SettingsTab> fromNumber(int number);

// The tab a URL command names: case, white space, "-" and "_" do not count; "appearance" is the
// General tab; otherwise the first tab whose title matches. None for anything else.
std::optional<SettingsTab> fromURLName(std::string_view name);

// "General", "Monitoring", "Speed test", "Notifications".
std::string_view title(SettingsTab tab);

// The symbol of the tab's toolbar item.
std::string_view symbolName(SettingsTab tab);

} // namespace SettingsTabs

} // namespace skelvane
