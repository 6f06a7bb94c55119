#include "report/ReportExportController.h"

#include "DamagedLog.h"
#include "DiskShim.h"
#include "FakeSaveChooser.h"
#include "ScopedEnvironment.h"
#include "settings/AppSettings.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skelvane {
namespace {

namespace fs = std::filesystem;

constexpr Instant now = 1'773'154'800; // Tue 10 Mar 2026 15:00 in London

class ReportExportControllerTest : public ::testing::Test {
protected:
    ReportExportControllerTest() {
        settings.registerDefaults();
        printing.printer = SKELVANE_PDF_PRINTER;
        // The print's end is waited for, however long a busy machine takes (the printer's idle
        // limit still ends a hung one).
        printing.timeout = std::chrono::hours(1);
        // The oldest sample: 3 Feb 2026 10:00.
        CycleSample sample{1'770'112'800, false, std::nullopt, {}, true, std::nullopt, {}};
        log->record(sample, CycleState::ok);
    }

    // The views' reader of the log, made on first use.
    LogReader& reader() {
        if (!m_reader) {
            m_reader = std::make_unique<LogReader>(*log);
        }
        return *m_reader;
    }

    ReportExportController& controller() {
        if (!m_controller) {
            m_controller = std::make_unique<ReportExportController>(
                reader(), settings, chooser,
                ReportExportController::Services{
                    [] { return now; }, [] { return std::string("Europe/London"); }, printing});
        }
        return *m_controller;
    }

    // Asks the controller for the dialog and waits until it opens (once the log told its first
    // sample).
    void openDialog(ReportExportController& exporter) {
        exporter.exportReport();
        ASSERT_TRUE(QTest::qWaitFor([this] { return chooser.isOpen(); }, 10'000));
    }

    // Opens the dialog and confirms it with the file `name` in the output folder.
    void exportTo(const QString& name, int period = 1, bool csv = true) {
        openDialog(controller());
        chooser.confirm(out.filePath(name), period, csv);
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
    test::FakeSaveChooser chooser;
    PDFPrinting printing;

private:
    std::unique_ptr<LogReader> m_reader;
    std::unique_ptr<ReportExportController> m_controller;
};

TEST_F(ReportExportControllerTest, AsksForTheFileWithTheNameOfEachPeriod) {
    openDialog(controller());
    ASSERT_EQ(chooser.requests.size(), 1u);
    const SaveRequest& request = chooser.requests.front();
    EXPECT_EQ(request.title, "Export Report");
    EXPECT_EQ(request.acceptLabel, "Export");
    EXPECT_EQ(request.suffix, "pdf");
    EXPECT_EQ(request.choiceLabel, "Period:");
    EXPECT_EQ(request.choices,
              (QStringList{"Last 7 days", "Last 30 days", "Last 90 days", "Everything recorded"}));
    EXPECT_EQ(request.names.join(u'|').toStdString(),
              "Skelvane report 4 Mar 2026 to 10 Mar 2026.pdf|"
              "Skelvane report 9 Feb 2026 to 10 Mar 2026.pdf|"
              "Skelvane report 11 Dec 2025 to 10 Mar 2026.pdf|"
              "Skelvane report 3 Feb 2026 to 10 Mar 2026.pdf");
    EXPECT_EQ(request.selected, 1);
    EXPECT_EQ(request.checkLabel, "Also save the incidents and hourly measurements as CSV files");
    EXPECT_TRUE(request.checked);

    // While the dialog is open another request does not open a second one.
    controller().exportReport();
    EXPECT_EQ(chooser.requests.size(), 1u);
}

// The log's disk stops answering, as a frozen file system does: asking for a report returns at
// once, and the dialog opens with its names once the disk answers.
TEST_F(ReportExportControllerTest, TheDialogWaitsForAStalledDiskAndTheProgramDoesNot) {
    DiskShim disk(std::chrono::seconds(20));
    QTemporaryDir folder;
    LogStore onDisk(folder.filePath(QStringLiteral("log.sqlite")).toStdString());
    onDisk.record({1'770'112'800, false, std::nullopt, {}, true, std::nullopt, {}}, CycleState::ok);
    LogReader onDiskReader(onDisk);
    ReportExportController exporter(
        onDiskReader, settings, chooser,
        {[] { return now; }, [] { return std::string("Europe/London"); }, printing});

    disk.stall(DiskShim::Stalling::everything);
    QElapsedTimer asking;
    asking.start();
    exporter.exportReport();
    EXPECT_LT(asking.elapsed(), 2000) << "the program waited " << asking.elapsed() << " ms";
    EXPECT_FALSE(chooser.isOpen());
    exporter.exportReport(); // asked already
    disk.release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return chooser.isOpen(); }, 10'000));
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].names.back(), "Skelvane report 3 Feb 2026 to 10 Mar 2026.pdf");
    chooser.cancel();
    EXPECT_FALSE(disk.timedOut());
}

// The export's reads are the views' reader's, which quit waits for within its limit: a program
// quitting while an export reads a log whose disk hangs ends at the limit, with status 1 (the
// read given up), rather than wait for the disk.
TEST(ReportExportQuitTest, QuitEndsWithinItsLimitWhileAnExportReadsAStalledDisk) {
    QTemporaryDir folder;
    QProcess quitter;
    quitter.setProgram(QStringLiteral(REPORT_EXPORT_QUIT));
    quitter.setArguments({folder.path()});
    quitter.start();
    ASSERT_TRUE(quitter.waitForStarted(10'000));
    // Timed from the quit on: the set-up before it may be slow on a loaded machine.
    QByteArray out;
    while (!out.contains("quitting\n") && quitter.waitForReadyRead(30'000)) {
        out += quitter.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("quitting\n"))
        << "status " << quitter.exitCode() << ": " << quitter.readAllStandardError().toStdString();
    QElapsedTimer quitting;
    quitting.start();
    ASSERT_TRUE(quitter.waitForFinished(90'000));
    const auto took = std::chrono::milliseconds(quitting.elapsed());
    std::cout << "quit took " << took.count() << " ms\n";
    EXPECT_LT(took, LogWriter::quitLimit + std::chrono::seconds(5)) << "one wait of the limit";
    EXPECT_EQ(quitter.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quitter.exitCode(), 1) << "the read given up";
}

TEST_F(ReportExportControllerTest, CancelWritesNothing) {
    QSignalSpy finished(&controller(), &ReportExportController::exportFinished);
    openDialog(controller());
    chooser.cancel();
    QTest::qWait(100);
    EXPECT_TRUE(files().empty());
    EXPECT_FALSE(controller().busy());
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(ReportExportControllerTest, ADialogThatFailsEndsInTheAlert) {
    QSignalSpy finished(&controller(), &ReportExportController::exportFinished);
    openDialog(controller());
    chooser.fail("The save dialog ended with exit status 2.");
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    ASSERT_TRUE(controller().alert());
    EXPECT_EQ(controller().alert()->text(), "The report could not be saved");
    EXPECT_EQ(controller().alert()->informativeText(), "The save dialog ended with exit status 2.");
    EXPECT_TRUE(files().empty());
    controller().alert()->close();
    // Nothing is left waiting: the next export asks again.
    openDialog(controller());
    EXPECT_EQ(chooser.requests.size(), 2u);
}

// The CSV files of an earlier export stay beside the new PDF: no file the user did not ask for
// is touched.
TEST_F(ReportExportControllerTest, WritesThePDFAloneAndIgnoresASecondExportMeanwhile) {
    for (const char* name : {"r incidents.csv", "r hourly.csv"}) {
        std::ofstream(out.filePath(name).toStdString()) << "earlier";
    }
    QSignalSpy finished(&controller(), &ReportExportController::exportFinished);
    exportTo("r.pdf", 0, false);
    EXPECT_TRUE(controller().busy());
    controller().exportReport(); // dropped while writing
    EXPECT_EQ(chooser.requests.size(), 1u);

    ASSERT_TRUE(finished.wait(60'000));
    EXPECT_EQ(finished.at(0).at(0).toBool(), true);
    EXPECT_FALSE(controller().busy());
    EXPECT_EQ(files(), (std::vector<std::string>{"r hourly.csv", "r incidents.csv", "r.pdf"}));
    for (const char* name : {"r incidents.csv", "r hourly.csv"}) {
        std::ifstream in(out.filePath(name).toStdString());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier") << name;
    }
}

TEST_F(ReportExportControllerTest, AReportIsAPDFWhateverNameWasTyped) {
    const struct {
        const char* typed;
        std::vector<std::string> written;
    } cases[] = {
        {"evidence.txt",
         {"evidence.txt hourly.csv", "evidence.txt incidents.csv", "evidence.txt.pdf"}},
        {"evidence", {"evidence hourly.csv", "evidence incidents.csv", "evidence.pdf"}},
        {"R.PDF", {"R hourly.csv", "R incidents.csv", "R.PDF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        for (const auto& name : files()) {
            fs::remove(out.filePath(QString::fromStdString(name)).toStdString());
        }
        QSignalSpy finished(&controller(), &ReportExportController::exportFinished);
        exportTo(c.typed);
        ASSERT_TRUE(finished.wait(60'000));
        EXPECT_EQ(files(), c.written);
    }
}

// Makes the access checks see an ordinary user while the test runs as root, for whom no file is
// read-only; the writes keep root's rights.
class RealUserNobody {
public:
    RealUserNobody() : m_switched(::geteuid() == 0 && ::setresuid(65534, 0, 0) == 0) {}
    ~RealUserNobody() {
        if (m_switched) {
            EXPECT_EQ(::setresuid(0, 0, 0), 0);
        }
    }

private:
    bool m_switched;
};

TEST_F(ReportExportControllerTest, ReadOnlyFilesAreReplacedLikeAnyOther) {
    // A folder that user can look into, or the files would not be there for it at all.
    ASSERT_EQ(::chmod(out.path().toLocal8Bit().constData(), 0755), 0);
    const auto readOnly = [this](const char* name) {
        const std::string path = out.filePath(name).toStdString();
        std::ofstream(path) << "earlier";
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    };
    const auto replaced = [this](const char* name) {
        std::ifstream in(out.filePath(name).toStdString());
        std::string first;
        std::getline(in, first);
        return first != "earlier";
    };
    readOnly("r.pdf");
    QSignalSpy finished(&controller(), &ReportExportController::exportFinished);
    exportTo("r.pdf", 1, false);
    ASSERT_TRUE(finished.wait(60'000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(replaced("r.pdf"));

    // With the CSV files, for an ordinary real user all through. The web engine does not print
    // for a root of another real user: a stand-in printer gives the report just printed (a
    // shell would drop root's rights for that user).
    const QString page = dir.filePath("page.pdf");
    ASSERT_TRUE(QFile::copy(out.filePath("r.pdf"), page));
    QFile script(dir.filePath("printer.py"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(("#!/usr/bin/python3\nimport shutil, sys\nsys.stdin.read()\n"
                  "shutil.copyfile('" +
                  page.toStdString() + "', sys.argv[2])\n")
                     .c_str());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    printing.printer = script.fileName().toStdString();
    ReportExportController withCSV(
        reader(), settings, chooser,
        {[] { return now; }, [] { return std::string("Europe/London"); }, printing});
    for (const char* name : {"r.pdf", "r incidents.csv", "r hourly.csv"}) {
        readOnly(name);
    }
    QSignalSpy csvFinished(&withCSV, &ReportExportController::exportFinished);
    {
        const RealUserNobody user;
        openDialog(withCSV);
        chooser.confirm(out.filePath("r.pdf"), 1, true);
        ASSERT_TRUE(csvFinished.wait(60'000));
    }
    EXPECT_TRUE(csvFinished.at(0).at(0).toBool())
        << (withCSV.alert() ? withCSV.alert()->informativeText().toStdString() : "");
    for (const char* name : {"r.pdf", "r incidents.csv", "r hourly.csv"}) {
        EXPECT_TRUE(replaced(name)) << name;
    }
}

// A report's files replace the earlier ones all together: a PDF that fails keeps the earlier
// CSV files too.
TEST_F(ReportExportControllerTest, AFailedPDFKeepsTheEarlierFilesAndShowsTheAlert) {
    // Prints 200 bytes at once: what is checked is the size, not the web engine's print, which
    // a busy machine can keep past the print's time limit.
    const std::string oversized = dir.filePath("oversized.sh").toStdString();
    std::ofstream(oversized) << "#!/bin/sh\ncat >/dev/null\nhead -c 200 /dev/zero >\"$2\"\n";
    fs::permissions(oversized, fs::perms::owner_all);
    const struct {
        const char* name;
        std::string printer;
        std::int64_t largestFile;
        const char* text;
    } cases[] = {
        {"print fails", "/bin/false", 52'428'799,
         "The report could not be printed to PDF. The printer ended with exit status 1."},
        {"too large", oversized, 100,
         "The PDF came out far larger than expected, so it was removed."},
    };
    const std::vector<std::string> earlier = {"r hourly.csv", "r incidents.csv", "r.pdf"};
    for (const std::string& name : earlier) {
        std::ofstream(out.filePath(QString::fromStdString(name)).toStdString()) << "earlier";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printing.printer = c.printer;
        printing.largestFile = c.largestFile;
        ReportExportController failing(
            reader(), settings, chooser,
            {[] { return now; }, [] { return std::string("Europe/London"); }, printing});
        QSignalSpy finished(&failing, &ReportExportController::exportFinished);
        openDialog(failing);
        chooser.confirm(out.filePath("r.pdf"), 1, true);
        ASSERT_TRUE(finished.wait(60'000));
        EXPECT_EQ(finished.at(0).at(0).toBool(), false);
        ASSERT_TRUE(failing.alert());
        EXPECT_EQ(failing.alert()->text(), "The report could not be saved");
        EXPECT_EQ(failing.alert()->informativeText(), c.text);
        EXPECT_EQ(files(), earlier);
        for (const std::string& name : earlier) {
            std::ifstream in(out.filePath(QString::fromStdString(name)).toStdString());
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier") << name;
        }
        if (std::string(c.name) == "print fails") {
            fs::create_directories(SKELVANE_PICTURE_DIR);
            failing.alert()->grab().save(SKELVANE_PICTURE_DIR "/export-failed-alert.png");
        }
        failing.alert()->close();
    }
}

// This process's children.
std::set<pid_t> children() {
    std::set<pid_t> found;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream list(task.path() / "children");
        for (pid_t pid = 0; list >> pid;) {
            found.insert(pid);
        }
    }
    return found;
}

// The printer starts before the log is read, and waits for its page; when making the report
// fails first, that printer is stopped and its page folder goes with it.
TEST_F(ReportExportControllerTest, AFailureBeforeThePrintStopsThePrinterStartedAhead) {
    QFile script(dir.filePath("printer.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexec cat > /dev/null\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    printing.printer = script.fileName().toStdString();
    const fs::path pages = dir.filePath("tmp").toStdString();
    fs::create_directory(pages);
    test::ScopedEnvironment environment;
    environment.set("TMPDIR", pages.string());
    QSignalSpy finished(&controller(), &ReportExportController::exportFinished);
    const std::set<pid_t> before = children();
    const std::string pdf = out.filePath("missing/r.pdf").toStdString();
    controller().exportForDebug(pdf); // its CSV files cannot be written
    std::vector<pid_t> printers;
    std::ranges::set_difference(children(), before, std::back_inserter(printers));
    ASSERT_EQ(printers.size(), 1u) << "the printer was not started ahead";
    EXPECT_FALSE(fs::is_empty(pages));
    ASSERT_TRUE(finished.wait(60'000));
    EXPECT_EQ(finished.at(0).at(0).toBool(), false);
    ASSERT_TRUE(controller().alert());
    EXPECT_EQ(controller().alert()->informativeText().toStdString(),
              "could not write " + out.filePath("missing/r incidents.csv").toStdString() +
                  ": No such file or directory");
    controller().alert()->close();

    EXPECT_TRUE(QTest::qWaitFor([&] { return ::kill(printers[0], 0) != 0 && fs::is_empty(pages); },
                                10'000));
    EXPECT_TRUE(files().empty());
    QTest::qWait(200);
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(ReportExportControllerTest, ADamagedLogIsSaidInWordsWithoutSQL) {
    const fs::path damaged = (dir.filePath("damaged.sqlite")).toStdString();
    {
        LogStore writer(damaged);
        writer.record(CycleSample{now - 60, true, std::nullopt, {}, true, std::nullopt, {}},
                      CycleState::ok);
    }
    test::damageTable(damaged, "samples");
    log = LogStore::openForReading(damaged);
    QSignalSpy finished(&controller(), &ReportExportController::exportFinished);
    exportTo("r.pdf");
    ASSERT_TRUE(finished.wait(60'000));
    ASSERT_TRUE(controller().alert());
    EXPECT_EQ(controller().alert()->informativeText().toStdString(), "the log is damaged");
    controller().alert()->close();
}

// The log is read and laid out off the main thread: its event loop (cycles, clicks) keeps
// turning at its cadence during the export of a long log.
TEST_F(ReportExportControllerTest, TheMainLoopKeepsTurningWhileABigLogIsExported) {
    for (int i = 0; i < 10'000; ++i) {
        const Instant start = now - 29 * 86400 + i * 120.0;
        log->insert(Incident{IncidentKind::outage,
                             start,
                             start + 60,
                             start + 70,
                             IncidentEnd::recovered,
                             {{CycleState::ispDown, 6}}});
    }
    printing.printer = "/bin/false"; // the print is not what is measured here
    QSignalSpy finished(&controller(), &ReportExportController::exportFinished);
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    clock.start();
    tick.start();
    controller().exportForDebug(out.filePath("big.pdf").toStdString());
    ASSERT_TRUE(finished.wait(120'000));
    std::cout << "the export took " << clock.elapsed() << " ms\n";
    // Far below the time the export takes, far above a turn of an idle loop on a busy machine.
    EXPECT_LT(longest, 1000);
    EXPECT_TRUE(files().empty());
    controller().alert()->close();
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
