/*
 * Tests pin how AppSettings turns raw JSON values in a SettingsStore into typed settings. Values
 * enter by two routes: apply() parses text and returns nullopt when it takes a value or a message
 * when it refuses, while a direct store.set() bypasses those checks and plants what an outside
 * edit could leave. They come back through accessors, which correct bad values, or through
 * snapshot(), which reports numbers as stored. The AppSettings objects made within one test share
 * the fixture's store, so the order of writes and of registering defaults matters.
 */
#include "settings/AppSettings.h"

#include "settings/SettingsKey.h"
#include "settings/TargetList.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using nlohmann::json;

class AppSettingsTest : public ::testing::Test {
protected:
    // Each call registers defaults again on the same store, so the region of the latest call
    // decides a default such as ukNation. Take the snapshot of one region before making settings
    // for the next.
    AppSettings make(std::optional<std::string> region) {
        AppSettings settings(store, [region] { return region; });
        settings.registerDefaults();
        return settings;
    }

    // Must stay declared before the store: members are initialised in this order, and the store's
    // path comes from this folder.
    QTemporaryDir dir;
    SettingsStore store{dir.path().toStdString() + "/Skelvane", nullptr};
};

TEST_F(AppSettingsTest, DumpHoldsEveryKeyWithItsTypeAndTheHotKey) {
    const json dump = make("GB").snapshot();
    // The one entry beyond the listed keys is "hotkey".
    EXPECT_EQ(dump.size(), SettingsKey::all.size() + 1);
    EXPECT_EQ(dump.at("ukNation"), "englandAndWales");
    EXPECT_EQ(dump.at("hotkey"), "Meta+Shift+W");
    EXPECT_TRUE(dump.at("minimumDownloadMbps").is_number_float());
    EXPECT_TRUE(dump.at("monitorInterval").is_number_integer());
    EXPECT_TRUE(dump.at("publicNetworkLookup").is_boolean());
    // Nothing was stored for ukNation, so registering for US replaces the englandAndWales default
    // left by the GB call.
    EXPECT_EQ(make("US").snapshot().at("ukNation"), "none");
    EXPECT_EQ(make(std::nullopt).snapshot().at("ukNation"), "none");
}

// The recorded shortcut is kept across runs and dumped as "hotkey"; a stored text that names no
// key combination falls back to the default; the command line cannot set it.
TEST_F(AppSettingsTest, RecordedShortcutIsKeptAndDumped) {
    auto settings = make("GB");
    settings.set(SettingsKey::togglePanelShortcut, "ctrl+alt+k");
    // A second AppSettings on the same store stands in for the next run. It registers no defaults,
    // so this text can only come from what was stored, with its capitals put right on the way.
    EXPECT_EQ(AppSettings(store).togglePanelShortcut(), "Ctrl+Alt+K");
    const json dump = settings.snapshot();
    EXPECT_EQ(dump.at("hotkey"), "Ctrl+Alt+K");
    EXPECT_EQ(dump.size(), SettingsKey::all.size() + 1);
    settings.set(SettingsKey::togglePanelShortcut, "Hyper+");
    EXPECT_EQ(settings.togglePanelShortcut(), "Meta+Shift+W");
    EXPECT_NE(settings.apply("togglePanelShortcut", "Ctrl+Alt+J"), std::nullopt);
}

TEST_F(AppSettingsTest, DumpShowsStoredValuesUnnormalised) {
    auto settings = make("US");
    store.set("monitorInterval", 15); // an outside edit: --set refuses it
    // The text "yes" is parsed before storing, which is why the dump below holds the boolean true.
    ASSERT_EQ(settings.apply("hasSeenWelcome", "yes"), std::nullopt);
    const json dump = settings.snapshot();
    EXPECT_EQ(dump.at("monitorInterval"), 15);
    EXPECT_EQ(dump.at("hasSeenWelcome"), true);
    EXPECT_EQ(settings.monitorInterval(), 10.0);
}

TEST_F(AppSettingsTest, RefusedValueStoresNothing) {
    auto settings = make("US");
    ASSERT_EQ(settings.apply("internetTargets", "4.4.4.4"), std::nullopt);
    // The text splits at the space as well as at commas, so the message lists two bad entries.
    EXPECT_EQ(settings.apply("internetTargets", "nothing valid"),
              "internetTargets needs IPv4 addresses, comma separated; not an IPv4 address: "
              "nothing, valid");
    EXPECT_NE(settings.apply("internetTargets", "1.1.1.1,300.1.1.1"), std::nullopt);
    EXPECT_NE(settings.apply("monitorInterval", "45"), std::nullopt);
    EXPECT_EQ(settings.internetTargets(), std::vector<std::string>{"4.4.4.4"});
    EXPECT_EQ(store.value("monitorInterval"), json(10)) << "the registered default";
    // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(
        settings.apply("updateFeedURL", "x").value().rfind("unknown setting updateFeedURL", 0), 0u);
    EXPECT_EQ(store.value("updateFeedURL"), std::nullopt);
}

TEST_F(AppSettingsTest, AccessorsNormaliseWhatIsStored) {
    auto settings = make("US");
    EXPECT_EQ(settings.thresholds(), Thresholds::standard());
    EXPECT_EQ(settings.internetTargets(), TargetList::defaultTargets());
    EXPECT_EQ(settings.ukNation(), std::nullopt);

    // Values an outside edit could leave, read through the rules.
    store.set("latencyThresholdMs", 0);
    store.set("lossThresholdPercent", 150);
    store.set("sustainedLossPercent", 0);
    store.set("monitorInterval", "30"); // wrong type reads as 0, then as 10
    store.set("internetTargets", "bogus");
    store.set("ukNation", "scotland");
    const auto t = settings.thresholds();
    EXPECT_EQ(t.latencyMs, 150);
    // The stored percentage becomes a fraction held to at most 1: 150 / 100 = 1.5 reads as 1.0.
    EXPECT_EQ(t.internetLoss, 1.0);
    // A stored 0 gives no sustained-loss threshold at all, whereas a latency of 0 reads as 150.
    EXPECT_EQ(t.sustainedLoss, std::nullopt);
    EXPECT_EQ(settings.monitorInterval(), 10.0);
    EXPECT_EQ(settings.internetTargets(), TargetList::defaultTargets());
    EXPECT_EQ(settings.ukNation(), UKNation::scotland);
}

TEST_F(AppSettingsTest, AlertSettingsFromTheNotificationKeys) {
    auto settings = make("GB");
    AlertSettings expected;
    expected.enabled = true;
    // Follows from the region: GB defaults ukNation to englandAndWales, and storing "none" below
    // turns it off.
    expected.uk = true;
    EXPECT_EQ(settings.alertSettings(), expected);

    ASSERT_EQ(settings.apply("notificationsEnabled", "no"), std::nullopt);
    ASSERT_EQ(settings.apply("notifyMinimumMinutes", "45"), std::nullopt);
    store.set("quietHoursStart", 1500); // an outside edit: --set refuses it
    ASSERT_EQ(settings.apply("ukNation", "none"), std::nullopt);
    expected = {false, 45, std::nullopt, false};
    EXPECT_EQ(settings.alertSettings(), expected); // quiet hours off whatever the minutes

    ASSERT_EQ(settings.apply("quietHoursEnabled", "true"), std::nullopt);
    store.set("quietHoursEnd", -60);
    // Minutes wrap round the 1440-minute day: the start 1500 - 1440 = 60, and the end -60 + 1440 =
    // 1380. The start was stored while quiet hours were off and takes effect only now.
    expected.quietHours = QuietHours(60, 1380);
    EXPECT_EQ(settings.alertSettings(), expected);
}

TEST_F(AppSettingsTest, KeepAwakeIsOffUntilTurnedOn) {
    auto settings = make("GB");
    EXPECT_FALSE(settings.keepAwakeOnPower());
    ASSERT_EQ(settings.apply("keepAwakeOnPower", "true"), std::nullopt);
    EXPECT_TRUE(settings.keepAwakeOnPower());
    store.set("keepAwakeOnPower", "yes"); // an outside edit of the wrong type reads as off
    EXPECT_FALSE(settings.keepAwakeOnPower());
}

TEST_F(AppSettingsTest, NetworkLookupAndSpeedTestScheduleReadTheirKeys) {
    auto settings = make("US");
    EXPECT_TRUE(settings.publicNetworkLookup());
    EXPECT_EQ(settings.speedTestEveryHours(), 0);
    ASSERT_EQ(settings.apply("publicNetworkLookup", "no"), std::nullopt);
    ASSERT_EQ(settings.apply("speedTestEveryHours", "6"), std::nullopt);
    EXPECT_FALSE(settings.publicNetworkLookup());
    EXPECT_EQ(settings.speedTestEveryHours(), 6);
}

// The windows' writes keep each setting's JSON type: a whole number of Mbps is still a float, an
// interval an integer, and the accessors read back what was written.
TEST_F(AppSettingsTest, TypedWritesKeepTheStoredType) {
    auto settings = make("GB");
    // The key's type decides what is stored, not the argument's: the int 50 is kept as a float.
    settings.set(SettingsKey::minimumDownloadMbps, 50);
    settings.set(SettingsKey::monitorInterval, 30);
    settings.set(SettingsKey::planName, std::string("Fibre 150"));
    settings.set(SettingsKey::hasSeenWelcome, true);
    EXPECT_TRUE(store.value("minimumDownloadMbps")->is_number_float());
    EXPECT_TRUE(store.value("monitorInterval")->is_number_integer());
    EXPECT_EQ(settings.minimumDownloadMbps(), 50.0);
    EXPECT_EQ(settings.monitorInterval(), 30.0);
    EXPECT_EQ(settings.planName(), "Fibre 150");
    EXPECT_TRUE(settings.hasSeenWelcome());
}

// Not registered: on while nothing, or something other than a boolean, is stored.
TEST_F(AppSettingsTest, AutomaticUpdateChecksAreOnUntilStoredOff) {
    auto settings = make("GB");
    EXPECT_TRUE(settings.automaticallyCheckForUpdates());
    store.set("automaticallyCheckForUpdates", "no");
    // A wrong type reads as on here, the opposite of keepAwakeOnPower, so only a stored boolean
    // false turns the checks off.
    EXPECT_TRUE(settings.automaticallyCheckForUpdates());
    settings.set(SettingsKey::automaticallyCheckForUpdates, false);
    EXPECT_FALSE(settings.automaticallyCheckForUpdates());
    // Even with a value stored, the key stays out of the dump.
    EXPECT_FALSE(settings.snapshot().contains("automaticallyCheckForUpdates"));
}

} // namespace
} // namespace skelvane
