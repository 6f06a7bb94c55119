#include "report/ReportExportController.h"

#include "settings/AppSettings.h"
#include "store/LogStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace skelvane {
namespace {

namespace fs = std::filesystem;

constexpr Instant now = 1'773'154'800; // Tue 10 Mar 2026 15:00 in London

class ReportExportControllerTest : public ::testing::Test {
protected:
    ReportExportControllerTest() {
        settings.registerDefaults();
        printing.printer = SKELVANE_PDF_PRINTER;
        // The oldest sample: 3 Feb 2026 10:00.
        CycleSample sample{1'770'112'800, false, std::nullopt, {}, true, std::nullopt, {}};
        log->record(sample, CycleState::ok);
    }

    ReportExportController& controller() {
        if (!m_controller) {
            m_controller = std::make_unique<ReportExportController>(
                *log, settings,
                ReportExportController::Services{
                    [] { return now; }, [] { return std::string("Europe/London"); }, printing});
        }
        return *m_controller;
    }

    QLineEdit* nameEdit() { return controller().dialog()->findChild<QLineEdit*>("fileNameEdit"); }
    QComboBox* periodBox() { return controller().dialog()->findChild<QComboBox*>("period"); }
    QCheckBox* csvBox() { return controller().dialog()->findChild<QCheckBox*>("csv"); }

    // Confirms the dialog with the file `name` in the output folder.
    void confirm(const QString& name) {
        controller().dialog()->selectFile(out.filePath(name));
        QMetaObject::invokeMethod(controller().dialog(), "accept");
    }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(out.path().toStdString())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    QTemporaryDir dir, out;
    SettingsStore store{dir.path().toStdString() + "/Skelvane", nullptr};
    AppSettings settings{store, [] { return std::optional<std::string>("GB"); }};
    std::unique_ptr<LogStore> log = LogStore::inMemory();
    PDFPrinting printing;

private:
    std::unique_ptr<ReportExportController> m_controller;
};

TEST_F(ReportExportControllerTest, ProposesTheLast30DaysAndRenamesForTheChosenPeriod) {
    controller().exportReport();
    ASSERT_TRUE(controller().dialog());
    EXPECT_EQ(controller().dialog()->windowTitle(), "Export Report");
    EXPECT_EQ(nameEdit()->text(), "Skelvane report 9 Feb 2026 to 10 Mar 2026.pdf");
    ASSERT_EQ(periodBox()->count(), 4);
    EXPECT_EQ(periodBox()->itemText(0), "Last 7 days");
    EXPECT_EQ(periodBox()->itemText(3), "Everything recorded");
    EXPECT_TRUE(csvBox()->isChecked());

    // A typed name goes when another period is chosen.
    nameEdit()->setText("my name.pdf");
    periodBox()->setCurrentIndex(0);
    EXPECT_EQ(nameEdit()->text(), "Skelvane report 4 Mar 2026 to 10 Mar 2026.pdf");
    periodBox()->setCurrentIndex(3);
    EXPECT_EQ(nameEdit()->text(), "Skelvane report 3 Feb 2026 to 10 Mar 2026.pdf");

    fs::create_directories(SKELVANE_PICTURE_DIR);
    controller().dialog()->resize(760, 520);
    controller().dialog()->grab().save(SKELVANE_PICTURE_DIR "/export-dialog.png");
}

TEST_F(ReportExportControllerTest, CancelWritesNothing) {
    QSignalSpy finished(&controller(), &ReportExportController::exportFinished);
    controller().exportReport();
    controller().dialog()->selectFile(out.filePath("r.pdf"));
    controller().dialog()->reject();
    QTest::qWait(100);
    EXPECT_TRUE(files().empty());
    EXPECT_FALSE(controller().busy());
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(ReportExportControllerTest, WritesThePDFAloneAndIgnoresASecondExportMeanwhile) {
    QSignalSpy finished(&controller(), &ReportExportController::exportFinished);
    controller().exportReport();
    csvBox()->setChecked(false);
    confirm("r.pdf");
    EXPECT_TRUE(controller().busy());
    controller().exportReport(); // dropped while writing
    EXPECT_EQ(controller().dialog(), nullptr);

    ASSERT_TRUE(finished.wait(60'000));
    EXPECT_EQ(finished.at(0).at(0).toBool(), true);
    EXPECT_FALSE(controller().busy());
    EXPECT_EQ(files(), std::vector<std::string>{"r.pdf"});
}

TEST_F(ReportExportControllerTest, AFailedPDFKeepsTheCSVFilesAndShowsTheAlert) {
    const struct {
        const char* name;
        const char* printer;
        std::int64_t largestFile;
        const char* text;
    } cases[] = {
        {"print fails", "/bin/false", 52'428'799, "The report could not be printed to PDF."},
        {"too large", SKELVANE_PDF_PRINTER, 100,
         "The PDF came out far larger than expected, so it was removed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printing.printer = c.printer;
        printing.largestFile = c.largestFile;
        ReportExportController failing(
            *log, settings,
            {[] { return now; }, [] { return std::string("Europe/London"); }, printing});
        QSignalSpy finished(&failing, &ReportExportController::exportFinished);
        failing.exportReport();
        failing.dialog()->selectFile(out.filePath("r.pdf"));
        QMetaObject::invokeMethod(failing.dialog(), "accept");
        ASSERT_TRUE(finished.wait(60'000));
        EXPECT_EQ(finished.at(0).at(0).toBool(), false);
        ASSERT_TRUE(failing.alert());
        EXPECT_EQ(failing.alert()->text(), "The report could not be saved");
        EXPECT_EQ(failing.alert()->informativeText(), c.text);
        EXPECT_EQ(files(), (std::vector<std::string>{"r hourly.csv", "r incidents.csv"}));
        if (std::string(c.name) == "print fails") {
            fs::create_directories(SKELVANE_PICTURE_DIR);
            failing.alert()->grab().save(SKELVANE_PICTURE_DIR "/export-failed-alert.png");
        }
        failing.alert()->close();
    }
}

TEST_F(ReportExportControllerTest, TheDebugExportWritesTheLast30DaysWithTheCSVFiles) {
    QSignalSpy finished(&controller(), &ReportExportController::exportFinished);
    controller().exportForDebug(out.filePath("debug.pdf").toStdString());
    ASSERT_TRUE(finished.wait(60'000));
    EXPECT_EQ(files(),
              (std::vector<std::string>{"debug hourly.csv", "debug incidents.csv", "debug.pdf"}));
}

} // namespace
} // namespace skelvane
