/*
 * Covers the short texts of the settings window: the line about the latest speed test and the
 * version wording, including what stands in for a missing part.
 */
#include "settings/SettingsTexts.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(SettingsTextsTest, LatestTitle) {
    EXPECT_EQ(SettingsTexts::latestTitle(std::nullopt, 0, "Europe/London"), "No test yet");
    // 2024-06-03 09:30 and 12:00 in London (summer time).
    const Instant test = 1717403400, now = 1717412400;
    StoredSpeedTest latest{test, {}};
    // The result holds bits per second: 48.2e6 is shown as 48.2 Mbps.
    latest.result.downloadBps = 48.2e6;
    EXPECT_EQ(SettingsTexts::latestTitle(latest, now, "Europe/London"),
              "Last: 48.2 Mbps down, Today 09:30");
    // Without a download figure a dash takes its place and the time remains.
    latest.result.downloadBps.reset();
    EXPECT_EQ(SettingsTexts::latestTitle(latest, now, "Europe/London"),
              "Last: - down, Today 09:30");
}

TEST(SettingsTextsTest, Versions) {
    EXPECT_EQ(SettingsTexts::versionText("1.4", "27"), "1.4 (27)");
    EXPECT_EQ(SettingsTexts::versionText("1.4", std::nullopt), "1.4");
    EXPECT_EQ(SettingsTexts::versionText(std::nullopt, "27"), "dev (27)");
    EXPECT_EQ(SettingsTexts::versionText(std::nullopt, std::nullopt), "dev");
    // An available version takes precedence over the installed one, which is named only when there
    // is none.
    EXPECT_EQ(SettingsTexts::versionLabel("2.1", "1.4"), "Skelvane 2.1 is available");
    EXPECT_EQ(SettingsTexts::versionLabel(std::nullopt, "1.4"), "Skelvane 1.4");
}

} // namespace
} // namespace skelvane
