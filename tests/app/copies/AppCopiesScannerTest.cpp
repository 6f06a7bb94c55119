/*
 * Builds small trees of desktop entries and program files in a temporary folder, points an
 * AppCopiesScanner at them through its Sources, and compares the copies it finds and the build IDs
 * it reads. Copies of this test program stand for the running build, and /bin/true stands for
 * another one. Two tests guard how files are read: a FIFO must not stall the scan, and the log's
 * own files must stay unopened.
 */
#include "copies/AppCopiesScanner.h"

#include "LogKept.h"
#include "copies/BuildIdFile.h"
#include "store/LogStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace skelvane {
namespace {

// Fixtures: copies of this very test program (the running build) and of another ELF program.
class AppCopiesScannerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string root = dir.path().toStdString();

    // Returns the resolved path, because that is the form the scanner reports; the temporary
    // folder itself may be reached through a link.
    std::string copyOf(const std::string& source, const std::string& path) {
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(source, path, fs::copy_options::overwrite_existing);
        return fs::canonical(path).string();
    }

    // The name may contain a subfolder, as in "vendor/same.desktop", so the parents of the full
    // path are created. Extra lines go after Exec and still belong to the same section.
    void entry(const std::string& folder, const std::string& name, const std::string& exec,
               const std::string& extra = "") {
        fs::create_directories(fs::path(folder + "/" + name).parent_path());
        std::ofstream(folder + "/" + name)
            << "[Desktop Entry]\nType=Application\nName=Skelvane\nExec=" << exec << "\n"
            << extra;
    }
};

TEST_F(AppCopiesScannerTest, RunningBuildIdIsReadFromThisExecutable) {
    ASSERT_TRUE(AppCopiesScanner::runningUUID().has_value());
    // Reading the file must give the same single ID as the running process reports, since
    // conflicts are decided by comparing the two.
    EXPECT_EQ(buildIdsOfFile("/proc/self/exe"),
              std::vector<BuildId>{*AppCopiesScanner::runningUUID()});
    EXPECT_TRUE(buildIdsOfFile(root + "/missing").empty());
}

TEST_F(AppCopiesScannerTest, DesktopEntriesThatStartSkelvane) {
    const std::string self = copyOf("/proc/self/exe", root + "/usr/bin/skelvane");
    const std::string sameBuild = copyOf("/proc/self/exe", root + "/opt/a/skelvane");
    // /bin/true may be a link, so it is resolved first.
    const std::string otherBuild =
        copyOf(fs::canonical("/bin/true").string(), root + "/opt/b/skelvane");
    const std::string high = root + "/home/share/applications";
    const std::string low = root + "/usr/share/applications";
    entry(high, "skelvane.desktop", "skelvane --show");       // found on the search path
    entry(low, "skelvane.desktop", "\"" + otherBuild + "\""); // hidden by the one above
    entry(low, "vendor/same.desktop", sameBuild + " %u");
    entry(low, "other.desktop", "\"" + otherBuild + "\" --x");
    entry(low, "hidden.desktop", otherBuild, "Hidden=true\n");
    entry(low, "editor.desktop", "/usr/bin/editor");
    // Names a program that does not exist, so it must not be listed.
    entry(low, "gone.desktop", root + "/nowhere/skelvane");

    AppCopiesScanner::Sources sources;
    // Order is precedence: for the same entry ID the earlier folder wins. The last folder does not
    // exist and has to be passed over.
    sources.applicationFolders = {high, low, root + "/missing/applications"};
    // The bare name "skelvane" is not in the first folder, so the search has to go on to the
    // second.
    sources.executableSearchPath = root + "/nothing:" + root + "/usr/bin";
    sources.runningPath = self;
    const AppCopiesScanner scanner(sources);

    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& r : scanner.registered()) {
        found.emplace_back(r.entryId, r.copy.path);
        EXPECT_FALSE(r.copy.uuids.empty()) << r.copy.path;
    }
    // The higher folder comes first, then the lower one by entry ID. The slash of
    // vendor/same.desktop becomes a hyphen, and so "vendor-same" sorts after "other". The hidden
    // entry, the editor and the vanished program are left out.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"skelvane.desktop", self},
        {"other.desktop", otherBuild},
        {"vendor-same.desktop", sameBuild},
    };
    EXPECT_EQ(found, expected);

    // Of the three copies, one is the running file and one shares its build ID, so a single one
    // conflicts.
    const auto conflicting = scanner.conflicting();
    ASSERT_EQ(conflicting.size(), 1u);
    EXPECT_EQ(conflicting[0].path, otherBuild);
}

TEST_F(AppCopiesScannerTest, ExtraPathsFollowTheEntries) {
    const std::string other = copyOf(fs::canonical("/bin/true").string(), root + "/x/skelvane");
    fs::create_symlink(other, root + "/link");
    AppCopiesScanner::Sources sources;
    // The link is followed, the missing path is dropped, and the folder is kept without build IDs
    // because there is no program file to read.
    sources.extraPaths = {root + "/link", root + "/missing", root};
    const auto found = AppCopiesScanner(sources).registered();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].copy.path, other);
    // An extra path comes from no desktop entry, so it has no ID.
    EXPECT_EQ(found[0].entryId, "");
    EXPECT_EQ(found[1].copy.path, fs::canonical(root).string());
    EXPECT_TRUE(found[1].copy.uuids.empty());
}

TEST_F(AppCopiesScannerTest, FifoInPlaceOfTheProgramIsNotWaitedOn) {
    const std::string fifo = root + "/bin/skelvane";
    fs::create_directories(root + "/bin");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0700), 0);
    const std::string apps = root + "/applications";
    entry(apps, "skelvane.desktop", fifo);
    AppCopiesScanner::Sources sources;
    sources.applicationFolders = {apps};
    // The FIFO is named twice, by an entry and as an extra path; both are listed, which gives the
    // two results checked at the end.
    sources.extraPaths = {fifo};

    // Runs on another thread so that this one can time it. The future's destructor waits for the
    // scan, so a stuck scan would hang the test even after a failed check.
    auto scan =
        std::async(std::launch::async, [&] { return AppCopiesScanner(sources).registered(); });
    const bool finished = scan.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // A scan stuck opening the FIFO waits for a writer: be one, so the test fails, not hangs.
    for (int tries = 0; !finished && tries < 100 &&
                        scan.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready;
         ++tries) {
        // With O_NONBLOCK this open fails at once when nobody is reading. When it succeeds, the
        // blocked reader wakes up, and the close gives it an end of file. The loop repeats because
        // the scan may open the FIFO once per mention.
        if (const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            writer >= 0) {
            ::close(writer);
        }
    }
    EXPECT_TRUE(finished) << "the scan waited on the FIFO";
    const auto found = scan.get();
    ASSERT_EQ(found.size(), 2u);
    for (const auto& r : found) {
        EXPECT_EQ(r.copy.path, fifo);
        EXPECT_TRUE(r.copy.uuids.empty());
    }
}

// The scan runs in the process that has the log open. On POSIX systems, closing any descriptor of
// a file drops all record locks the process holds on it, and SQLite relies on such locks; merely
// opening and closing the log during a scan could therefore unlock it.
TEST_F(AppCopiesScannerTest, TheLogsFilesAreNeverOpened) {
    const fs::path log = root + "/data/Skelvane/log.sqlite";
    fs::create_directories(log.parent_path());
    auto store = std::make_unique<LogStore>(log);
    // Captures the pointer by reference, so it must not be called after the store is reset.
    const auto record = [&store](Instant at) {
        store->record({at, false, std::nullopt, {}, true, std::nullopt, {}}, CycleState::ok);
    };
    record(1'770'112'800);

    // Entries that are themselves files of the log, and programs named skelvane that are.
    const std::string apps = root + "/applications";
    fs::create_directories(apps);
    std::vector<std::string> extraPaths;
    // The database, its two write-ahead log companions and the lock file.
    for (const std::string suffix : {"", "-wal", "-shm", ".lock"}) {
        const std::string file = log.string() + suffix;
        ASSERT_TRUE(fs::exists(file)) << file;
        const std::string program = root + "/bin" + suffix + "/skelvane";
        fs::create_directories(fs::path(program).parent_path());
        fs::create_symlink(file, program);
        entry(apps, "log" + suffix + ".desktop", program);
        // The entry is itself a link to a log file, so simply reading it as a desktop entry would
        // open the log.
        fs::create_symlink(file, apps + "/is" + suffix + ".desktop");
        extraPaths.push_back(program);
    }
    AppCopiesScanner::Sources sources;
    sources.applicationFolders = {apps};
    sources.extraPaths = extraPaths;
    // Only the database is named; the test expects the three files beside it to be spared as well.
    sources.logs = {log.string()};
    const auto found = AppCopiesScanner(sources).registered();
    // Four entries and four extra paths name a program. The four links posing as entries add
    // nothing.
    EXPECT_EQ(found.size(), 8u);
    for (const auto& r : found) {
        EXPECT_TRUE(r.copy.uuids.empty()) << r.copy.path;
    }

    EXPECT_TRUE(test::logStillKept(log));
    // One minute after the first sample, to show that the store can still write after the scan.
    record(1'770'112'860);
    // Closes the writer before the log is opened again for reading.
    store.reset();
    EXPECT_EQ(LogStore::openForReading(log)->samples({0, 2e9}).size(), 2u);
}

TEST_F(AppCopiesScannerTest, EnvironmentNamesTheXdgFoldersAndDebugCopies) {
    const auto paths = AppPaths::fromEnvironment(
        {{"XDG_DATA_HOME", "/data/home"}, {"XDG_DATA_DIRS", "/a:/b"}}, "/h");
    DebugSwitches switches;
    switches.otherCopies = {"/x", "/y"};
    const auto sources = AppCopiesScanner::fromEnvironment(paths, switches);
    // The user's own folder comes before the system ones, so a personal entry hides a system entry
    // with the same ID.
    EXPECT_EQ(sources.applicationFolders,
              (std::vector<std::string>{"/data/home/applications", "/a/applications",
                                        "/b/applications"}));
    EXPECT_EQ(sources.extraPaths, switches.otherCopies);
    EXPECT_EQ(sources.runningPath, fs::canonical("/proc/self/exe").string());
}

} // namespace
} // namespace skelvane
