// End-to-end: runs the real skelvane executable with its settings and data in a scratch folder.
#include "cli/LaunchOptions.h"

#include "FakeRunningCopy.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace skelvane {
namespace {

// What one finished run left behind: its exit code and everything it wrote to each stream.
struct RunResult {
    // Stays -1 when the run could not be started, which matches none of the exit codes the tests
    // expect.
    int status = -1;
    std::string out;
    std::string err;
};

class SkelvaneExecutableTest : public ::testing::Test {
protected:
    // Starts the program with a controlled environment, waits for its end and collects its output.
    // Settings and data persist in dir between calls, so one test can write with a first run and
    // read with a second; the next test gets a fresh folder.
    RunResult run(const QStringList& arguments, const QStringList& extraEnvironment = {}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home());
        environment.insert("XDG_CONFIG_HOME", dir.path() + "/config");
        environment.insert("XDG_DATA_HOME", dir.path() + "/data");
        environment.insert("XDG_DATA_DIRS", dir.path() + "/system");
        // Region-dependent results, such as the nation setting and the paper size, need a fixed
        // locale rather than the machine's own.
        environment.insert("LANG", "en_US.UTF-8");
        // Cleared so that switches set in the developer's shell do not leak into the run.
        environment.remove("SKELVANE_DEBUG");
        environment.remove("SKELVANE_LOG");
        // The command-line actions need no display; the tray program must find none here.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment.remove(name);
        }
        // Applied after the defaults and removals, so a test can override LANG or bring
        // SKELVANE_DEBUG back.
        for (const auto& pair : extraEnvironment) {
            // Splits at the first equals sign only: "A=b=c" sets A to "b=c".
            environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
        }
        process.setProcessEnvironment(environment);
        // Relative file arguments such as "demo.sqlite" therefore land in the scratch folder.
        process.setWorkingDirectory(dir.path());
        // A hung run is ended by the test's own time limit: the run goes with the test.
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process.start(SKELVANE_EXECUTABLE, arguments);
        // However long a busy machine takes: the run's end is what is waited for.
        if (!process.waitForFinished(-1)) {
            // With no time limit on the wait, this is reached when the program could not be
            // started, for example because the executable is absent.
            ADD_FAILURE() << "skelvane did not finish: " << process.errorString().toStdString();
            return {};
        }
        // A run ended by a signal has no meaningful exit code, so it is reported as -1.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    // Only a path: the folder is not created until a test puts something in it.
    QString home() const { return dir.path() + "/home"; }

    QTemporaryDir dir;
};

TEST_F(SkelvaneExecutableTest, HelpPrintsUsage) {
    // Help wins although the dump is asked for first: the output is the usage text and nothing
    // else.
    const auto r = run({"--settings-dump", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, LaunchOptions::usage() + "\n");
    EXPECT_EQ(r.err, "");
}

// Options that cannot be understood end with 2; a request that is understood but cannot be carried
// out, such as a report to a .txt file or a tray icon without a display, ends with 1. In every row
// standard output stays empty, so the rejected interval also proves that a bad --set stops the
// dump after it.
TEST_F(SkelvaneExecutableTest, BadOptionsGiveOneLineAndAStatus) {
    const struct {
        const char* name;
        QStringList args;
        int status;
        std::string err;
    } cases[] = {
        {"missing value", {"--seed-demo"}, 2, "--seed-demo needs a value\n"},
        {"set without equals", {"--set", "planName"}, 2, "--set needs key=value\n"},
        {"hide-after word",
         {"--hide-after", "soon"},
         2,
         "--hide-after needs a number of seconds\n"},
        {"an interval the monitor would not use",
         {"--set", "monitorInterval=45", "--settings-dump"},
         2,
         "monitorInterval needs 10, 20, 30 or 60\n"},
        {"a target that is no address",
         {"--set", "internetTargets=1.1.1.1,300.1.1.1"},
         2,
         "internetTargets needs IPv4 addresses, comma separated; not an IPv4 address: "
         "300.1.1.1\n"},
        {"report to a text file",
         {"--report", "2025-01-01", "2025-01-02", "r.txt"},
         1,
         "--report writes a .pdf or a .csv file\n"},
        {"no action and no display", {}, 1, "skelvane: no display to show the tray icon on\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(SkelvaneExecutableTest, SetThenDumpThroughTheSettingsFile) {
    // Two processes take part, so the values can reach the dump only through the settings file.
    auto r = run({"--set", "hasSeenWelcome=true", "--set", "minimumDownloadMbps=30"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    r = run({"--settings-dump"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dump = nlohmann::json::parse(r.out);
    EXPECT_EQ(dump.at("hasSeenWelcome"), true);
    // The value was given as 30 without a fraction, yet it must be stored as a floating-point
    // number.
    EXPECT_TRUE(dump.at("minimumDownloadMbps").is_number_float());
    EXPECT_EQ(dump.at("ukNation"), "none");
    // Searches the raw text because the parsed value would not show that it is written with one
    // decimal.
    EXPECT_NE(r.out.find("\"minimumDownloadMbps\": 30.0,"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir.path().toStdString() + "/config/Skelvane/settings.json"));

    // Same settings file, other locale: the nation was never set, so it follows the LANG of each
    // run.
    r = run({"--settings-dump"}, {"LANG=en_GB.UTF-8"});
    EXPECT_EQ(nlohmann::json::parse(r.out).at("ukNation"), "englandAndWales");
}

// The brackets are balanced, so the text is well-formed JSON and only its depth of 60,000 is
// extreme. A parser that recursed once per bracket could exhaust the stack; the run must instead
// warn, use the defaults and exit with 0.
TEST_F(SkelvaneExecutableTest, DeeplyNestedSettingsFileReadsAsDamaged) {
    const std::string folder = dir.path().toStdString() + "/config/Skelvane";
    fs::create_directories(folder);
    std::ofstream(folder + "/settings.json")
        << "{\"planName\": " << std::string(60'000, '[') << std::string(60'000, ']') << "}";
    const auto r = run({"--settings-dump"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out).at("planName"), "");
    EXPECT_NE(r.err.find("is not valid JSON"), std::string::npos) << r.err;
}

// Opening a FIFO for reading normally blocks until a writer appears, and there is none here. Since
// run() waits without limit, a program that opened the pipe that way would hang the test.
TEST_F(SkelvaneExecutableTest, SettingsPipeIsDamagedForDumpAndSet) {
    const std::string folder = dir.path().toStdString() + "/config/Skelvane";
    fs::create_directories(folder);
    ASSERT_EQ(::mkfifo((folder + "/settings.json").c_str(), 0600), 0);
    auto r = run({"--settings-dump"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The pipe holds no settings, so the dump shows the default interval.
    EXPECT_EQ(nlohmann::json::parse(r.out).at("monitorInterval"), 10);
    EXPECT_NE(r.err.find("is not a regular file"), std::string::npos) << r.err;

    // The new value is applied before the dump in the same run, and saving puts a regular file
    // where the pipe was.
    r = run({"--set", "planName=x", "--settings-dump"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out).at("planName"), "x");
    EXPECT_TRUE(fs::is_regular_file(folder + "/settings.json"));
}

TEST_F(SkelvaneExecutableTest, OtherCopiesListsTheRegisteredCopiesAndTheHint) {
    const std::string apps = dir.path().toStdString() + "/data/applications";
    fs::create_directories(apps);
    // Lies in the applications folder below XDG_DATA_HOME, where the program looks for entries.
    // The quotes keep a path with spaces in one piece, and %u is the desktop entry placeholder for
    // a URL.
    std::ofstream(apps + "/skelvane.desktop")
        << "[Desktop Entry]\nType=Application\nExec=\"" << SKELVANE_EXECUTABLE << "\" %u\n";
    // The program reports resolved paths, so links in the build path must be resolved before
    // comparing.
    const std::string self = fs::canonical(SKELVANE_EXECUTABLE).string();

    auto r = run({"--other-copies"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc.at("bundleIdentifier"), "skelvane.desktop");
    EXPECT_EQ(doc.at("path"), self);
    EXPECT_EQ(doc.at("registered").size(), 1u);
    // The registered copy is the running file itself, so the build IDs match; that is why it
    // counts as registered but not as conflicting.
    EXPECT_EQ(doc.at("registered")[0].at("uuids")[0], doc.at("runningUUID"));
    EXPECT_TRUE(doc.at("conflicting").empty());
    EXPECT_FALSE(doc.contains("hint"));

    // In a debug run another build in Downloads joins the list and is named in the hint.
    const std::string downloads = home().toStdString() + "/Downloads/skelvane";
    fs::create_directories(fs::path(downloads).parent_path());
    // Any ELF program with a different build ID can play the other build. The name skelvane and
    // the Downloads folder are what the scan and the hint go by.
    fs::copy_file(fs::canonical("/bin/true"), downloads);
    r = run({"--other-copies"},
            {"SKELVANE_DEBUG=1", QString::fromStdString("SKELVANE_OTHER_COPIES=" + downloads),
             "LANG=en_GB.UTF-8"});
    ASSERT_EQ(r.status, 0) << r.err;
    doc = nlohmann::json::parse(r.out);
    // Stops here if the list is empty, before its first element is read.
    ASSERT_EQ(doc.at("conflicting").size(), 1u);
    EXPECT_EQ(doc.at("conflicting")[0].at("path"), downloads);
    EXPECT_EQ(doc.at("hint").at("title"), "Two copies of Skelvane");
    EXPECT_NE(doc.at("hint").at("detail").get<std::string>().find("is in Downloads:"),
              std::string::npos);
}

TEST_F(SkelvaneExecutableTest, SeedDemoWritesANewScratchLogOnce) {
    const std::string demo = dir.path().toStdString() + "/demo.sqlite";
    auto r = run({"--seed-demo", "demo.sqlite"}); // relative to the working folder
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "demo data written to " + demo + "\n");
    EXPECT_GT(fs::file_size(demo), 0u);

    // The same command again must fail, because seeding never overwrites.
    r = run({"--seed-demo", "demo.sqlite"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, demo + " already exists\n");

    // No folder x exists, so the operating system could not follow this path; the program has to
    // reduce it to data/Skelvane/log.sqlite by itself to recognise the real log.
    r = run({"--seed-demo", "x/../data/Skelvane/log.sqlite"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "refusing to write demo data to the real log\n");
    EXPECT_FALSE(fs::exists(dir.path().toStdString() + "/data/Skelvane"));
}

TEST_F(SkelvaneExecutableTest, ReportWritesThePDFOfASeededLogOnTheRegionsPaper) {
    ASSERT_EQ(run({"--seed-demo", "demo.sqlite"}).status, 0);
    // Points the report at the demo log, since the default log does not exist in this scratch
    // folder.
    const QStringList debugLog = {"SKELVANE_DEBUG=1", "SKELVANE_DB=" + dir.path() + "/demo.sqlite"};
    // The demo's month ends now.
    const QString monthAgo = QDate::currentDate().addDays(-30).toString("yyyy-MM-dd");
    const auto r = run({"--report", monthAgo, "now", "out.pdf"}, debugLog);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "wrote " + dir.path().toStdString() + "/out.pdf\n");
    QProcess info;
    // Needs the pdfinfo tool on the machine; without it the wait below fails the test.
    info.start("pdfinfo", {dir.path() + "/out.pdf"});
    ASSERT_TRUE(info.waitForFinished(20000));
    const std::string text = info.readAllStandardOutput().toStdString();
    // The en_US locale set by run() selects Letter: 612 by 792 points at 72 per inch is 8.5 by 11
    // inches.
    EXPECT_NE(text.find("Page size:       612 x 792 pts (letter)"), std::string::npos) << text;
    EXPECT_NE(text.find("Title:           Internet connection report"), std::string::npos);
}

// Does not use run(), because the tray program keeps going until told to stop: the test starts it,
// waits for its start message, then ends it and checks for an orderly exit.
TEST_F(SkelvaneExecutableTest, TrayRunLeavesQtOptionsAlone) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root for a private network namespace";
    }
    // Qt would abort on "-platform bogus"; to this program it is an argument it ignores. The run
    // gets a network namespace of its own, so its probes reach nothing outside.
    const QString runtime = dir.path() + "/run";
    ASSERT_TRUE(QDir().mkpath(runtime));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home());
    environment.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    environment.insert("XDG_DATA_HOME", dir.path() + "/data");
    environment.insert("XDG_RUNTIME_DIR", runtime);
    // Gives Qt a platform that draws to memory, so the tray program starts without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("SKELVANE_LOG", "debug");
    environment.remove("SKELVANE_DEBUG");
    // The session's message bus is not named to the program, keeping the run apart from the
    // desktop it is tested on.
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    process.setProcessEnvironment(environment);
    // unshare replaces itself with the program rather than starting a child, so the signal sent by
    // terminate() below reaches skelvane directly.
    process.start("unshare", {"--net", SKELVANE_EXECUTABLE, "-platform", "bogus"});
    ASSERT_TRUE(process.waitForStarted(5000)) << "unshare is missing";
    // A failed run is killed by QProcess's destructor.
    QByteArray errors;
    const QDeadlineTimer deadline(20000);
    // Ends on the message, on an early exit or after 20 s. Output is appended and searched as a
    // whole, because the message may arrive split over two reads.
    while (!errors.contains("started; log default") && process.state() == QProcess::Running &&
           !deadline.hasExpired()) {
        process.waitForReadyRead(200);
        errors += process.readAllStandardError();
    }
    ASSERT_TRUE(errors.contains("started; log default")) << errors.toStdString();
    // Sends SIGTERM. Without a handler that would count as a crash exit, so the checks below
    // require the program to catch it and quit with 0.
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

// A copy started with a URL while another runs is done only once the running copy took the URL;
// one that was refused, or never answered, says so and fails. Here the running copy listens
// and never answers, so it may still carry the URL out; the refusals are SingleInstanceTest's.
TEST_F(SkelvaneExecutableTest, AURLTheRunningCopyNeverTookFailsTheRun) {
    const QString runtime = dir.path() + "/run";
    ASSERT_TRUE(QDir().mkpath(runtime));
    // Sets the mode explicitly so that it does not depend on the umask; a runtime folder is meant
    // to be private to its user.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    // Must be listening before the run starts and stay alive until it ends, so that the second
    // copy finds a socket to send its URL to.
    const test::FakeRunningCopy running(runtime + "/skelvane.sock");
    const auto r =
        run({"skelvane://settings"}, {"XDG_RUNTIME_DIR=" + runtime, "QT_QPA_PLATFORM=offscreen"});
    // The program gives up by itself after its 5 s limit, so this test takes at least that long.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "skelvane: the running copy did not answer within 5 s; the URLs may still be "
                     "carried out\n");
}

} // namespace
} // namespace skelvane
