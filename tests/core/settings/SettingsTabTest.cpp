/*
 * Checks how a settings tab is found from a name in a URL or from its number, and the title and
 * symbol it shows. Names are compared without letter case, blanks, hyphens and underscores, while
 * an unknown name or number gives no tab.
 */
#include "settings/SettingsTab.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(SettingsTabTest, URLNames) {
    struct Case {
        const char* name;
        std::optional<SettingsTab> tab;
    };
    // Separators are dropped wherever they stand, so "appear-ance" equals "appearance", which
    // leads to the general tab. Blanks include Unicode ones such as the no-break space. What
    // remains must be the full name: "notification" lacks its last letter and is refused, and "-_
    // " leaves nothing to match.
    const Case cases[] = {
        {"general", SettingsTab::general},
        {"Appearance", SettingsTab::general},
        {"monitoring", SettingsTab::monitoring},
        {"Speed-Test", SettingsTab::speedTest},
        {"speed_test", SettingsTab::speedTest},
        {"Speed Test", SettingsTab::speedTest},
        {" speedtest\t", SettingsTab::speedTest},
        {"speed\u00a0test", SettingsTab::speedTest},         // no-break space
        {"speed\u2028test", SettingsTab::speedTest},         // line separator
        {"\u3000monitoring\u0085", SettingsTab::monitoring}, // ideographic space, next line
        {"NOTIFICATIONS", SettingsTab::notifications},
        {"notification", std::nullopt},
        {"", std::nullopt},
        {"-_ ", std::nullopt},
        {"appear-ance", SettingsTab::general},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("name \"") + c.name + "\"");
        EXPECT_EQ(SettingsTabs::fromURLName(c.name), c.tab);
    }
}

TEST(SettingsTabTest, NumbersTitlesAndSymbols) {
    EXPECT_EQ(SettingsTabs::fromNumber(0), SettingsTab::general);
    EXPECT_EQ(SettingsTabs::fromNumber(3), SettingsTab::notifications);
    // Numbers run from 0 to 3, so 4 and -1 lie just outside.
    EXPECT_EQ(SettingsTabs::fromNumber(4), std::nullopt);
    EXPECT_EQ(SettingsTabs::fromNumber(-1), std::nullopt);
    EXPECT_EQ(SettingsTabs::title(SettingsTab::speedTest), "Speed test");
    EXPECT_EQ(SettingsTabs::symbolName(SettingsTab::monitoring), "waveform.path.ecg");
    EXPECT_EQ(SettingsTabs::symbolName(SettingsTab::notifications), "bell.badge");
}

} // namespace
} // namespace skelvane
