#include "shell/ReportsFeature.h"

#include "environment/DebugSwitches.h"
#include "settings/AppSettings.h"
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
};

TEST_F(ReportsFeatureTest, ADebugRunWritesTheReportNamedInTheEnvironment) {
    DebugSwitches debug;
    debug.debugRun = true;
    debug.exportPath = dir.filePath("debug.pdf").toStdString();
    ReportsFeature reports(*log, settings, QDBusConnection(QStringLiteral("no bus")), debug,
                           [] { return 1'773'154'800.0; });
    QSignalSpy finished(&reports.controller(), &ReportExportController::exportFinished);
    EXPECT_FALSE(finished.wait(2500)); // not before 3 seconds
    ASSERT_TRUE(finished.wait(60'000));
    // The CSV files come first, whatever becomes of the PDF (the printer is not beside tests).
    EXPECT_TRUE(std::filesystem::exists(dir.filePath("debug incidents.csv").toStdString()));
    EXPECT_TRUE(std::filesystem::exists(dir.filePath("debug hourly.csv").toStdString()));
    EXPECT_FALSE(reports.chooser().isOpen());
}

} // namespace
} // namespace skelvane
