// The settings window shows what the rest of the program uses, however the file stores it.
#include "EngineRig.h"
#include "monitor/MonitorEngine.h"
#include "monitor/MonitorSettings.h"
#include "settings/AppSettings.h"
#include "settings/MinimumDownload.h"
#include "settings/SettingsChoices.h"
#include "settings/TargetList.h"
#include "settingswindow/SettingsValues.h"
#include "settingswindow/TargetsField.h"
#include "store/LogStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace skelvane {
namespace {

using nlohmann::json;

// The row value a picker shows, or absent when it shows none.
template <typename Rows> std::optional<std::int64_t> shown(const Rows& rows, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) {
        return std::nullopt;
    }
    return rows[static_cast<std::size_t>(index)].value;
}

// What a picker must show for a value in use: its row, or none when no row stores it.
std::optional<std::int64_t> expectedRow(const std::vector<SettingsChoice>& rows, double used) {
    // The match is exact, with no rounding to the nearest row. Both this and shown() give absent
    // when there is no row, and two absent values compare equal, so a picker that shows nothing
    // passes just when nothing is what it should show.
    for (const auto& row : rows) {
        if (static_cast<double>(row.value) == used) {
            return row.value;
        }
    }
    return std::nullopt;
}

// Joins one settings store to both sides of the comparison: the engine, which takes its values
// through MonitorSettings, and the window's classes, which read AppSettings. Members are built
// from top to bottom and destroyed in reverse, so the folder's name is ready before the store uses
// it, and the engine goes before the rig and the log.
class SettingsReadingTest : public testing::Test {
protected:
    void SetUp() override {
        settings.registerDefaults();
        engine = rig.makeEngine(*log);
    }

    // Writes the settings file as another program might have, then has the engine take it up
    // as the tray program does after a change.
    void storeFile(const json& values) {
        // An output stream makes no folders, so without this step the write below could fail with
        // no sign of it.
        std::filesystem::create_directories(folder);
        // Truncating replaces the whole file, so no key of an earlier case stays behind. The
        // stream is a temporary and closes at the end of this statement, which hands the text over
        // before apply() runs.
        std::ofstream(store.filePath(), std::ios::trunc) << values.dump();
        MonitorSettings applier(
            *engine, settings,
            [this](std::vector<std::string> targets) {
                // Keeps the target list for which a prober was asked. Nothing else writes this
                // field, so if apply() asks for no new prober it still holds the earlier list.
                probedTargets = std::move(targets);
                return std::make_shared<FakeProber>();
            },
            [] { return [](MonitorEngine::LookupCompletion) {}; });
        applier.apply();
    }

    QTemporaryDir dir;
    std::string folder = dir.path().toStdString() + "/Skelvane";
    SettingsStore store{folder, nullptr};
    AppSettings settings{store, [] { return std::optional<std::string>("GB"); }};
    std::unique_ptr<LogStore> log = LogStore::inMemory();
    EngineRig rig; // after the log, so that its writer goes first
    std::unique_ptr<MonitorEngine> engine;
    std::vector<std::string> probedTargets;
};

TEST_F(SettingsReadingTest, WindowShowsWhatTheProgramUses) {
    const struct {
        const char* name;
        json file;
    } cases[] = {
        {"texts for numbers and flags, numbers for texts",
         {{"allowURLCommands", "true"},
          {"appearanceTheme", 2},
          {"hasSeenWelcome", "yes"},
          {"keepAwakeOnPower", "true"},
          {"monitorInterval", "30"},
          {"latencyThresholdMs", "300"},
          {"lossThresholdPercent", "25"},
          {"sustainedLossPercent", "5"},
          {"internetTargets", 1.1},
          {"publicNetworkLookup", "false"},
          {"speedTestEveryHours", "3"},
          {"minimumDownloadMbps", "80"},
          {"planName", 42},
          {"ukNation", 1},
          {"notificationsEnabled", "false"},
          {"notifyMinimumMinutes", "5"},
          {"quietHoursEnabled", "true"},
          {"quietHoursStart", "60"},
          {"quietHoursEnd", "120"}}},
        {"flags, lists and fractions where they do not belong",
         {{"allowURLCommands", 1},
          {"appearanceTheme", json::array({"dark"})},
          {"hasSeenWelcome", 1},
          {"keepAwakeOnPower", 1},
          {"monitorInterval", 30.0},
          {"latencyThresholdMs", true},
          {"lossThresholdPercent", 25.5},
          {"sustainedLossPercent", json::array({5})},
          {"internetTargets", json::array({"1.1.1.1"})},
          {"publicNetworkLookup", 0},
          {"speedTestEveryHours", 3.5},
          {"minimumDownloadMbps", true},
          {"planName", json::object()},
          {"ukNation", json::array({"scotland"})},
          {"notificationsEnabled", nullptr},
          {"notifyMinimumMinutes", false},
          {"quietHoursEnabled", "on"},
          {"quietHoursStart", 60.5},
          {"quietHoursEnd", nullptr}}},
        {"right types, values the rules change",
         {{"monitorInterval", 45},
          {"latencyThresholdMs", 0},
          {"lossThresholdPercent", 150},
          {"sustainedLossPercent", 250},
          {"internetTargets", "8.8.8.8, 300.1.1.1"},
          {"ukNation", "Scotland"},
          {"quietHoursEnabled", true},
          {"quietHoursStart", -60},
          {"quietHoursEnd", 1500}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeFile(c.file);
        // Made afresh in each case and after storeFile(), so that they start from the file just
        // written and not from an earlier case's values.
        const SettingsValues window(settings, true);
        const TargetsField targets(settings);
        const Thresholds& used = engine->thresholds();
        const AlertSettings alerts = settings.alertSettings();

        // First the engine is held against the settings, then the window against the engine. The
        // checks below can therefore take the engine's values as the ones in use.
        EXPECT_EQ(used, settings.thresholds());
        EXPECT_EQ(engine->timing().interval, settings.monitorInterval());
        EXPECT_EQ(probedTargets, settings.internetTargets());
        EXPECT_EQ(engine->hasNetworkLookup(), settings.publicNetworkLookup());

        EXPECT_EQ(shown(SettingsChoices::interval(), window.intervalIndex()),
                  expectedRow(SettingsChoices::interval(), engine->timing().interval));
        EXPECT_EQ(shown(SettingsChoices::latency(), window.latencyIndex()),
                  expectedRow(SettingsChoices::latency(), used.latencyMs));
        // The threshold in use is a fraction and the rows hold percents: 0.25 times 100 is exactly
        // 25, which finds a row with the value 25.
        EXPECT_EQ(shown(SettingsChoices::loss(), window.lossIndex()),
                  expectedRow(SettingsChoices::loss(), used.internetLoss * 100));
        // No limit on sustained loss is an absent value in the thresholds but 0 among the picker's
        // values, so absent is looked up as 0.
        EXPECT_EQ(shown(SettingsChoices::sustainedLoss(), window.sustainedLossIndex()),
                  expectedRow(SettingsChoices::sustainedLoss(),
                              used.sustainedLoss ? *used.sustainedLoss * 100 : 0));
        EXPECT_EQ(targets.text().toStdString(), TargetList::join(probedTargets));
        EXPECT_EQ(window.publicNetworkLookup(), engine->hasNetworkLookup());

        EXPECT_EQ(window.keepAwakeOnPower(), settings.keepAwakeOnPower());
        // No row values are compared here: the picker's index is the enum's number, so the order
        // of its rows must follow the order of the enum.
        EXPECT_EQ(window.appearanceIndex(), static_cast<int>(settings.appearance()));
        EXPECT_EQ(shown(SettingsChoices::speedTestEvery(), window.speedTestIndex()),
                  expectedRow(SettingsChoices::speedTestEvery(),
                              static_cast<double>(settings.speedTestEveryHours())));
        EXPECT_EQ(window.minimumText().toStdString(),
                  MinimumDownload::text(settings.minimumDownloadMbps()));
        EXPECT_EQ(window.planName().toStdString(), settings.planName());
        const auto nations = SettingsChoices::ukNation();
        // Stops the test, with the cases still to come, if no nation is chosen: the next check
        // turns the index into an unsigned position, and -1 would read far outside the list.
        ASSERT_GE(window.ukNationIndex(), 0);
        EXPECT_EQ(nations[static_cast<std::size_t>(window.ukNationIndex())].value,
                  settings.ukNation() ? std::string(toText(*settings.ukNation())) : "none");
        EXPECT_EQ(alerts.uk, settings.ukNation().has_value());

        EXPECT_EQ(window.notificationsEnabled(), alerts.enabled);
        EXPECT_EQ(shown(SettingsChoices::notifyMinutes(), window.notifyIndex()),
                  expectedRow(SettingsChoices::notifyMinutes(),
                              static_cast<double>(alerts.minimumMinutes)));
        EXPECT_EQ(window.quietHoursEnabled(), alerts.quietHours.has_value());
        // With quiet hours off the alert settings carry no hours, while the window still shows
        // some, so the expected hours then come from the settings themselves.
        const QuietHours quiet = alerts.quietHours.value_or(settings.quietHours());
        EXPECT_EQ(shown(SettingsChoices::hours(), window.quietStartIndex()),
                  expectedRow(SettingsChoices::hours(), static_cast<double>(quiet.startMinute)));
        EXPECT_EQ(shown(SettingsChoices::hours(), window.quietEndIndex()),
                  expectedRow(SettingsChoices::hours(), static_cast<double>(quiet.endMinute)));
    }
}

// What the table above must not pass by accident: a wrongly typed value is used as the rules
// read its zero value, and the window shows exactly that.
TEST_F(SettingsReadingTest, WronglyTypedPickersShowTheRuleOfTheirZeroValue) {
    // The texts hold numbers that would count if they were converted. "30" read as 30 would give
    // an interval of 30 and not the 10 expected below, so a lenient reading cannot go unseen.
    storeFile({{"monitorInterval", "30"},
               {"latencyThresholdMs", "300"},
               {"lossThresholdPercent", "25"},
               {"ukNation", 1},
               {"internetTargets", json::array({"1.1.1.1"})}});
    const SettingsValues window(settings, true);
    EXPECT_EQ(engine->timing().interval, 10);
    EXPECT_EQ(window.intervalIndex(), 0); // every 10 seconds
    EXPECT_EQ(window.latencyIndex(), 1);  // over 150 ms
    EXPECT_EQ(window.lossIndex(), 2);     // 50% or more
    EXPECT_EQ(window.ukNationIndex(), 0); // not in the UK
    // The targets are stored as one text with commas, so the array is of the wrong type too: its
    // entry is not taken over and the defaults are probed.
    EXPECT_EQ(probedTargets, TargetList::defaultTargets());
    EXPECT_EQ(TargetsField(settings).text().toStdString(),
              TargetList::join(TargetList::defaultTargets()));
}

} // namespace
} // namespace skelvane
