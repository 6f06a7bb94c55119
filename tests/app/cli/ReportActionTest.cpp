/*
 * Calls writeReport in-process over a demo log and checks the status, the messages and the files
 * left behind, for the CSV pair and for the PDF. The fixture fills the log through a store that it
 * keeps open, and report() empties both streams and runs one report with a fixed current time.
 * Tests then change one part of the surroundings, such as the database path, the printer or the
 * target disk. Some name a database that does not exist: an error about something else then proves
 * that the check came before the log was read.
 */
#include "cli/ReportAction.h"

#include "ScopedEnvironment.h"
#include "TinyDisk.h"
#include "settings/AppSettings.h"
#include "store/DemoData.h"
#include "store/LogStore.h"
#include "store/SqliteDatabase.h"

#include <QTemporaryDir>

#include <unicode/calendar.h>
#include <unicode/timezone.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace skelvane {
namespace {

namespace fs = std::filesystem;

// Handed to the report as the current time, so "now" and the test for future periods do not depend
// on the clock.
constexpr Instant now = 1'795'694'400; // Thu 26 Nov 2026 12:00 in London

// --report over a demo log that the tray program (a writer store) keeps open meanwhile.
class ReportActionTest : public ::testing::Test {
protected:
    ReportActionTest() {
        settings.registerDefaults();
        UErrorCode status = U_ZERO_ERROR;
        // The calendar takes ownership of the time zone, which is why nothing deletes it here.
        std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
            icu::TimeZone::createTimeZone("Europe/London"), icu::Locale("en_GB"), status));
        DemoData::write(writer, now, *calendar);
        // Keeps the data folder inside the temporary directory, away from the one of the user
        // running the tests.
        environment.paths.dataHome = dir.filePath("data").toStdString();
        environment.debug.debugRun = true;
        // Decides which log a report reads; tests that need a missing, empty or newer log put
        // another path here.
        environment.debug.database = log.string();
        printing.printer = SKELVANE_PDF_PRINTER;
        // The print's end is waited for, however long a busy machine takes: a printer that stops
        // saying it is at work still ends at the idle limit, and the test's own limit bounds the
        // rest. The whole print's limit is not what these tests check.
        printing.timeout = std::chrono::hours(1);
    }

    int report(const std::string& from, const std::string& to, const std::string& path) {
        out.str("");
        err.str("");
        return writeReport(output, settings, environment, printing, from, to, path, now);
    }

    std::string at(const std::string& name) const {
        return dir.filePath(name.c_str()).toStdString();
    }

    // Has to stay first: the paths of the log and the settings come from it, and being destroyed
    // last it removes the folder only after the writer has closed its database.
    QTemporaryDir dir;
    const fs::path log = dir.filePath("log.sqlite").toStdString();
    LogStore writer{log};
    SettingsStore store{dir.path().toStdString() + "/Skelvane", nullptr};
    AppSettings settings{store, [] { return std::optional<std::string>("GB"); }};
    std::ostringstream out, err;
    CommandOutput output{out, err};
    AppEnvironment environment;
    PDFPrinting printing;
};

constexpr const char* datesMessage =
    "--report needs <from> <to> as YYYY-MM-DD, ISO 8601 or now, with from before to\n";

TEST_F(ReportActionTest, RefusesBadDatesAndFilesBeforeReadingTheLog) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* file;
        const char* message;
    };
    // A date of the wrong shape and one of the right shape that no calendar has get different
    // messages: "yesterday" gets the general one, "2026-02-30" is named. A time of day without a
    // zone counts as the wrong shape. "now" to "now" is refused because the period would be empty.
    const Case cases[] = {
        {"now first: the end is never after now", "now", "now", "r.pdf", datesMessage},
        {"from after to", "2026-11-20", "2026-11-10", "r.pdf", datesMessage},
        {"a period wholly in the future", "2026-12-01", "2026-12-02", "r.pdf",
         "--report: the period starts after now\n"},
        {"a day that does not exist", "2026-02-30", "now", "r.pdf",
         "--report: there is no date 2026-02-30\n"},
        {"an end that does not exist", "2026-02-01", "2026-13-01", "r.pdf",
         "--report: there is no date 2026-13-01\n"},
        {"no date", "yesterday", "now", "r.pdf", datesMessage},
        {"no zone", "2026-11-01T10:00:00", "now", "r.pdf", datesMessage},
        {"a text file", "2026-11-01", "now", "r.txt", "--report writes a .pdf or a .csv file\n"},
        {"no extension", "2026-11-01", "now", "report", "--report writes a .pdf or a .csv file\n"},
    };
    environment.debug.database = at("missing.sqlite"); // never reached
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(report(c.from, c.to, at(c.file)), 1);
        EXPECT_EQ(err.str(), c.message);
        EXPECT_EQ(out.str(), "");
    }
    // SQLite can create a missing database when opening it, so the absent file is further proof
    // that the log was left alone.
    EXPECT_FALSE(fs::exists(at("missing.sqlite")));
}

TEST_F(ReportActionTest, WritesTheCSVPairBesideTheNamedFile) {
    struct Case {
        const char* name;
        const char* file;
        const char* hourly;
    };
    // The hourly file's name is the given one without its last extension, plus " hourly.csv". That
    // ending is in small letters even when the given extension is not: "Router log.CSV" goes with
    // "Router log hourly.csv".
    const Case cases[] = {
        {"plain", "report.csv", "report hourly.csv"},
        {"two dots: only the last extension goes", "a.b.csv", "a.b hourly.csv"},
        {"capital extension", "Router log.CSV", "Router log hourly.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(report("2026-11-01", "now", at(c.file)), 0) << err.str();
        EXPECT_EQ(out.str(), "wrote " + at(c.file) + " and " + at(c.hourly) + "\n");
        EXPECT_EQ(err.str(), "");
        EXPECT_GT(fs::file_size(at(c.file)), 0u);
        EXPECT_GT(fs::file_size(at(c.hourly)), 0u);
    }
}

TEST_F(ReportActionTest, ARelativePathIsTakenFromTheCurrentFolder) {
    // The current folder belongs to the whole process, so it is put back before the first
    // assertion; left changed, it would reach later tests and point into a deleted folder.
    const fs::path before = fs::current_path();
    fs::current_path(dir.path().toStdString());
    // No folder "sub" exists, so the path works only if "sub/.." is cancelled in the text before
    // the file is opened. The same date twice is a valid period: the end date counts as a whole
    // day, unlike "now" given twice.
    const int status = report("2026-11-25", "2026-11-25", "sub/../day.csv");
    fs::current_path(before);
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(out.str(), "wrote " + at("day.csv") + " and " + at("day hourly.csv") + "\n");
}

TEST_F(ReportActionTest, WritesThePDFWhileTheLogIsKept) {
    // The extension is matched without regard to case, and the end may be the current day,
    // although that day runs on past now.
    EXPECT_EQ(report("2026-11-01", "2026-11-26", at("r.PDF")), 0) << err.str();
    EXPECT_EQ(out.str(), "wrote " + at("r.PDF") + "\n");
    // A low floor that rules out an empty or stub file without tying the test to the printer's
    // exact output.
    EXPECT_GT(fs::file_size(at("r.PDF")), 1000u);
    EXPECT_FALSE(fs::exists(at("r hourly.csv")));
}

TEST_F(ReportActionTest, ReportsFailuresWithTheirCauses) {
    // The log cannot be read.
    environment.debug.database = at("missing.sqlite");
    EXPECT_EQ(report("2026-11-01", "now", at("r.csv")), 1);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the path and the cause that follow are left open.
    EXPECT_EQ(err.str().rfind("could not read the log: could not open the log database ", 0), 0u)
        << err.str();
    // Back to the readable log, so that the failures below come from writing the report.
    environment.debug.database = log.string();

    // The CSV files cannot be written: their folder is missing.
    EXPECT_EQ(report("2026-11-01", "now", at("missing/r.csv")), 1);
    EXPECT_EQ(err.str().rfind("could not write the CSV files: could not write " +
                                  at("missing/r.csv") + ": ",
                              0),
              0u)
        << err.str();

    // The printer fails.
    printing.printer = "/bin/false";
    EXPECT_EQ(report("2026-11-01", "now", at("r.pdf")), 1);
    // /bin/false does nothing but end with status 1, the number the message has to carry.
    EXPECT_EQ(err.str(), "could not write the PDF: The report could not be printed to PDF. The "
                         "printer ended with exit status 1.\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(fs::exists(at("r.pdf")));
}

// The printer starts before the log is read; a log that cannot be read stops it, and nothing of
// it stays behind.
TEST_F(ReportActionTest, ALogThatCannotBeReadStopsThePrinterStartedForIt) {
    QTemporaryDir temporary;
    test::ScopedEnvironment variables;
    // Temporary files made from here on land in a folder of their own, where leftovers can be
    // seen. The fixture's own folder was made earlier and is not among them. Being declared after
    // that folder, variables is destroyed before it.
    variables.set("TMPDIR", temporary.path().toStdString());
    environment.debug.database = at("missing.sqlite");
    EXPECT_EQ(report("2026-11-01", "now", at("r.pdf")), 1);
    EXPECT_EQ(err.str().rfind("could not read the log: could not open the log database ", 0), 0u)
        << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(fs::exists(at("r.pdf")));
    // Holds only if the printer's temporary files were removed on this failure path too.
    EXPECT_TRUE(fs::is_empty(temporary.path().toStdString()));
}

TEST_F(ReportActionTest, NamesWhyALogCannotBeRead) {
    const fs::path empty = at("empty.sqlite");
    // Creates a file of zero bytes and closes it at once.
    std::ofstream{empty};
    const fs::path newer = at("newer.sqlite");
    { LogStore created(newer); }
    // Adds a migration that this program does not know to an otherwise ordinary log, which is what
    // marks its format as newer.
    SqliteDatabase::openFile(newer.string())
        .execute("INSERT INTO schema_migrations (identifier) VALUES ('a-later-format')");
    const std::pair<fs::path, std::string> cases[] = {
        {empty, "it is empty; no log has been kept in it"},
        {newer, "its format is newer than this program's; read it with the Skelvane that wrote it"},
    };
    for (const auto& [file, why] : cases) {
        SCOPED_TRACE(file);
        environment.debug.database = file.string();
        EXPECT_EQ(report("2026-11-01", "now", at("r.csv")), 1);
        EXPECT_EQ(err.str(), "could not read the log: could not open the log database " +
                                 file.string() + ": " + why + "\n");
    }
    // SQLite accepts a file of zero bytes as an empty database, so the refusal has to come from
    // the program, and it must not write a schema into the file.
    EXPECT_EQ(fs::file_size(empty), 0u);
}

TEST_F(ReportActionTest, RefusesAPDFWhoseFolderCannotTakeItBeforeReadingTheLog) {
    environment.debug.database = at("missing.sqlite"); // never reached
    EXPECT_EQ(report("2026-11-01", "now", at("missing/r.pdf")), 1);
    // The cause is the system's own text for a missing folder.
    EXPECT_EQ(err.str(), "could not write the PDF: could not write " + at("missing/r.pdf") +
                             ": No such file or directory\n");
    EXPECT_FALSE(fs::exists(at("missing.sqlite")));
}

// The pair replaces the earlier pair whole, or not at all: here the incidents file fits on the
// disk and the hourly one does not.
TEST_F(ReportActionTest, AFullDiskKeepsTheEarlierCSVPair) {
    TinyDisk disk;
    // A machine that does not let the test mount a disk skips it instead of failing.
    if (const std::string why = disk.mount(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // A trial run on the ordinary disk measures both files; the same log, period and current time
    // give the same sizes again below.
    ASSERT_EQ(report("2026-11-01", "now", at("sizes.csv")), 0) << err.str();
    const auto incidentsSize = fs::file_size(at("sizes.csv"));
    // Guards the arithmetic of the fill. With incidents of 5000 bytes, the room is 5000 + 8192 =
    // 13192, and the hourly file has to be larger than 5000 + 12288 = 17288, so it cannot fit even
    // alone.
    ASSERT_GT(fs::file_size(at("sizes hourly.csv")), incidentsSize + 3 * 4096);
    const fs::path incidents = disk.folder() / "r.csv";
    const fs::path hourly = disk.folder() / "r hourly.csv";
    // Written before the disk is filled, so the earlier pair takes nothing from the room measured
    // out for the new one.
    std::ofstream(incidents) << "the earlier incidents";
    std::ofstream(hourly) << "the earlier hours";
    disk.fill(incidentsSize + 2 * 4096);
    EXPECT_EQ(report("2026-11-01", "now", incidents.string()), 1);
    EXPECT_EQ(err.str(), "could not write the CSV files: could not write " + hourly.string() +
                             ": No space left on device\n");
    // Both are checked, since the incidents file is the one that could have been replaced before
    // the hourly one failed.
    for (const auto& [file, text] :
         {std::pair{incidents, "the earlier incidents"}, std::pair{hourly, "the earlier hours"}}) {
        std::ifstream in(file);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    }
}

TEST_F(ReportActionTest, ReadsALogOnAReadOnlyFileSystem) {
    TinyDisk disk;
    if (const std::string why = disk.mount(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const fs::path copy = disk.folder() / "log.sqlite";
    {
        // A small log in write-ahead mode, closed as the tray program leaves it.
        LogStore small(copy);
        // Starts two hours before now, at 10:00 on 26 November, well inside the period asked for
        // below.
        Incident outage{
            IncidentKind::outage,       now - 7200, now - 7000, now - 6990, IncidentEnd::recovered,
            {{CycleState::ispDown, 10}}};
        small.insert(outage);
    }
    // The store has to be closed by now: a file system with a file open for writing cannot be made
    // read-only.
    if (const std::string why = disk.makeReadOnly(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // To read a database in write-ahead mode, SQLite normally creates a shared-memory file beside
    // it, which this file system refuses.
    environment.debug.database = copy.string();
    // Only the log is on the read-only disk; the CSV pair goes to the ordinary temporary folder.
    EXPECT_EQ(report("2026-11-25", "now", at("r.csv")), 0) << err.str();
    std::ifstream in(at("r.csv"));
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(text.find("outage"), std::string::npos) << text;

    // Nothing can be written there.
    const std::string pdf = (disk.folder() / "r.pdf").string();
    EXPECT_EQ(report("2026-11-25", "now", pdf), 1);
    EXPECT_EQ(err.str(),
              "could not write the PDF: could not write " + pdf + ": Read-only file system\n");
}

} // namespace
} // namespace skelvane
