#include "settings/SettingsTab.h"

#include <cctype>
#include <string>

namespace skelvane::SettingsTabs {

namespace {

// Lower-cased, with white space and, when asked, "-" and "_" dropped.
std::string folded(std::string_view text, bool dropDashes) {
    std::string result;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isspace(byte) || (dropDashes && (c == '-' || c == '_'))) {
            continue;
        }
        result += static_cast<char>(std::tolower(byte));
    }
    return result;
}

} // namespace

std::optional<SettingsTab> fromNumber(int number) {
    if (number < 0 || number >= static_cast<int>(EnumNames<SettingsTab>::names.size())) {
        return std::nullopt;
    }
    return static_cast<SettingsTab>(number);
}

std::optional<SettingsTab> fromURLName(std::string_view name) {
    const std::string wanted = folded(name, true);
    if (wanted == "appearance") {
        return SettingsTab::general;
    }
    for (const SettingsTab tab : allCases<SettingsTab>()) {
        if (!wanted.empty() && folded(title(tab), false) == wanted) {
            return tab;
        }
    }
    return std::nullopt;
}

std::string_view title(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return "General";
    case SettingsTab::monitoring:
        return "Monitoring";
    case SettingsTab::speedTest:
        return "Speed test";
    case SettingsTab::notifications:
        return "Notifications";
    }
    return {};
}

std::string_view symbolName(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return "gearshape";
    case SettingsTab::monitoring:
        return "waveform.path.ecg";
    case SettingsTab::speedTest:
        return "speedometer";
    case SettingsTab::notifications:
        return "bell.badge";
    }
    return {};
}

} // namespace skelvane::SettingsTabs
