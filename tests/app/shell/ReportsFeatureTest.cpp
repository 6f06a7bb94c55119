/*
 * Runs the reports feature as a debug run would, with an export path set in its switches, and
 * checks how an export that fails ends. Nothing here asks for the export: building the feature is
 * enough, and the result comes back through the controller's finished signal while the test's
 * waits turn the event loop. The log is an empty one in memory and the clock stands still.
 */
#include "shell/ReportsFeature.h"

#include "environment/DebugSwitches.h"
#include "settings/AppSettings.h"
#include "store/LogReader.h"
#include "store/LogStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace skelvane {
namespace {

class ReportsFeatureTest : public ::testing::Test {
protected:
    ReportsFeatureTest() { settings.registerDefaults(); }

    QTemporaryDir dir;
    SettingsStore store{dir.path().toStdString() + "/Skelvane", nullptr};
    AppSettings settings{store, [] { return std::optional<std::string>("GB"); }};
    std::unique_ptr<LogStore> log = LogStore::inMemory();
    LogReader reader{*log};
};

TEST_F(ReportsFeatureTest, ADebugRunWritesTheReportNamedInTheEnvironment) {
    DebugSwitches debug;
    debug.debugRun = true;
    debug.exportPath = dir.filePath("debug.pdf").toStdString();
    ReportsFeature reports(reader, settings, QDBusConnection(QStringLiteral("no bus")), debug,
                           [] { return 1'773'154'800.0; });
    QSignalSpy finished(&reports.controller(), &ReportExportController::exportFinished);
    EXPECT_FALSE(finished.wait(2500)); // not before 3 seconds
    ASSERT_TRUE(finished.wait(60'000));
    // The printer is not beside tests: the PDF fails, and its CSV files go with it.
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    ASSERT_TRUE(reports.controller().alert());
    // A search from position 0 can match only at the start, so 0 means that the text begins with
    // this sentence; the reason after it is left open.
    EXPECT_EQ(reports.controller().alert()->informativeText().toStdString().rfind(
                  "The report could not be printed to PDF. The printer could not be started: ", 0),
              0u);
    reports.controller().alert()->close();
    EXPECT_FALSE(std::filesystem::exists(dir.filePath("debug incidents.csv").toStdString()));
    EXPECT_FALSE(reports.chooser().isOpen());
}

} // namespace
} // namespace skelvane
