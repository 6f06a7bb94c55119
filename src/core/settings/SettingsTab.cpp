/*
 * Finds the settings tab for a number or a URL name and gives each tab its title and symbol. Names
 * are matched by folding the wanted text and each title to a bare form and comparing the two, so
 * the visible titles double as the accepted names. fromNumber relies on the enum's values running
 * from 0 without gaps, in step with EnumNames.
 */
#include "settings/SettingsTab.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

namespace skelvane::SettingsTabs {

namespace {

// Lower-cased, with every white-space character (Unicode White_Space, so also no-break and line
// separators) and, when asked, "-" and "_" dropped. Bytes that are no UTF-8 stay as they are.
std::string folded(std::string_view text, bool dropDashes) {
    std::string result;
    // ICU's offsets are 32-bit, so the length is capped to fit one.
    const auto length = static_cast<std::int32_t>(
        std::min<std::size_t>(text.size(), std::numeric_limits<std::int32_t>::max()));
    std::int32_t next = 0;
    while (next < length) {
        const std::int32_t start = next;
        UChar32 c = 0;
        // Moves `next` past one character and sets `c` negative when the bytes are not valid
        // UTF-8, which is why `c` is tested for its sign below.
        U8_NEXT(text.data(), next, length, c);
        if ((c >= 0 && u_isUWhiteSpace(c)) || (dropDashes && (c == '-' || c == '_'))) {
            continue;
        }
        // Only ASCII letters change case; other characters are copied byte for byte.
        if (c >= 0 && c < 0x80) {
            result += static_cast<char>(std::tolower(c));
        } else {
            result.append(text.substr(static_cast<std::size_t>(start),
                                      static_cast<std::size_t>(next - start)));
        }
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
        // "Speed-Test" and the title "Speed test" both fold to "speedtest". Titles keep their
        // dashes while the wanted name loses its own, so a title with a dash in it would not
        // match.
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
