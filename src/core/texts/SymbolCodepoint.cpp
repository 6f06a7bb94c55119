#include "texts/SymbolCodepoint.h"

#include <array>

namespace skelvane {

namespace {

struct Row {
    std::string_view name;
    std::optional<double> variableValue;
    char32_t codepoint;
};

// The Wi-Fi glyphs all come from the font's wedge-shaped status-bar family, so the four states
// of the tray glyph share one outline.
constexpr std::array rows{
    Row{"wifi", std::nullopt, 0xe1d8},                          // signal_wifi_4_bar
    Row{"wifi", 0.0, 0xf067},                                   // signal_wifi_statusbar_null
    Row{"wifi.exclamationmark", std::nullopt, 0xf066},          // ..._connected_no_internet_4
    Row{"wifi.slash", std::nullopt, 0xe1da},                    // signal_wifi_off
    Row{"exclamationmark.triangle.fill", std::nullopt, 0xe002}, // warning
    Row{"arrow.down.circle.fill", std::nullopt, 0xf000},        // download_for_offline
    Row{"doc.richtext", std::nullopt, 0xef42},                  // article
    Row{"pause.fill", std::nullopt, 0xe034},                    // pause
    Row{"ellipsis", std::nullopt, 0xe5d3},                      // more_horiz
    // The settings window's tabs and rows, and the welcome window.
    Row{"gearshape", std::nullopt, 0xe8b8},             // settings
    Row{"waveform.path.ecg", std::nullopt, 0xeaa2},     // monitor_heart
    Row{"speedometer", std::nullopt, 0xe9e4},           // speed
    Row{"bell.badge", std::nullopt, 0xe7f7},            // notifications_active
    Row{"bell.badge.fill", std::nullopt, 0xe7f7},       // notifications_active
    Row{"info.circle", std::nullopt, 0xe88f},           // info_outline
    Row{"wifi.router", std::nullopt, 0xe328},           // router
    Row{"chart.bar.xaxis", std::nullopt, 0xe26b},       // bar_chart
    Row{"lock", std::nullopt, 0xe897},                  // lock
    Row{"location.fill", std::nullopt, 0xe0c8},         // location_on
    Row{"power", std::nullopt, 0xe8ac},                 // power_settings_new
    Row{"checkmark.circle.fill", std::nullopt, 0xe86c}, // check_circle
    Row{"chevron.left", std::nullopt, 0xe5cb},          // chevron_left
    Row{"chevron.right", std::nullopt, 0xe5cc},         // chevron_right
    // The tray strip that debug snapshots draw.
    Row{"battery.75percent", std::nullopt, 0xebd4}, // battery_5_bar
    Row{"magnifyingglass", std::nullopt, 0xe8b6},   // search
};

} // namespace

std::optional<char32_t> symbolCodepoint(std::string_view name,
                                        std::optional<double> variableValue) {
    for (const Row& row : rows) {
        if (row.name == name && row.variableValue == variableValue) {
            return row.codepoint;
        }
    }
    return std::nullopt;
}

} // namespace skelvane
