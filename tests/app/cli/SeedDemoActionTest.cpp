/*
 * Runs seedDemo inside a temporary folder and checks its exit status, its two text streams and
 * what is left on disk. A successful run is read back through LogStore; refused runs must return
 * 1, print one error line and leave existing files and the real log's folder as they were. The
 * fixture derives the real log's location from the same temporary folder, so the refusals can be
 * tried on it.
 */
#include "cli/SeedDemoAction.h"

#include "store/LogStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace skelvane {
namespace {

// 11:00 UTC on 10 April 2024, which is noon in British Summer Time.
constexpr Instant noonApril2024 = 1'712'746'800;

class SeedDemoActionTest : public ::testing::Test {
protected:
    // Empties both streams first, so a test that seeds several times sees the text of the latest
    // call alone.
    int seed(const fs::path& path) {
        out.str("");
        err.str("");
        return seedDemo(output, path.string(), noonApril2024, paths);
    }

    // Declaration order matters from here on: root is built from dir, paths and realFolder from
    // root, and output from the two streams.
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const AppPaths paths =
        AppPaths::fromEnvironment({{"XDG_DATA_HOME", (root / "data").string()}}, root.string());
    // The fixture does not create this folder, so a test can tell from its existence whether
    // seeding did.
    const fs::path realFolder = root / "data" / "Skelvane";
    std::ostringstream out, err;
    CommandOutput output{out, err};
};

TEST_F(SeedDemoActionTest, WritesANewLogThatTheStoreReadsBack) {
    const auto path = root / "demo.sqlite";
    ASSERT_EQ(seed(path), 0) << err.str();
    EXPECT_EQ(out.str(), "demo data written to " + path.string() + "\n");
    EXPECT_EQ(err.str(), "");
    // Checking for the real log named it only: its folder was not made.
    EXPECT_FALSE(fs::exists(realFolder));

    const LogStore store(path);
    // Runs from 1970 to one second past the seeding time, so the whole demo month falls inside.
    const TimeSpan all{0, noonApril2024 + 1};
    const auto incidents = store.incidents(all);
    EXPECT_EQ(incidents.size(), 10u);
    EXPECT_EQ(std::ranges::count_if(
                  incidents, [](const StoredIncident& i) { return i.reportedAt.has_value(); }),
              2);
    const auto first = store.firstSampleTime();
    ASSERT_TRUE(first);
    // The month of samples may start a little late: anywhere from 30 to 28 days before the seeding
    // time passes.
    EXPECT_GT(*first, noonApril2024 - 30 * 86400.0);
    EXPECT_LT(*first, noonApril2024 - 28 * 86400.0);
    EXPECT_EQ(store.speedTests(all).size(), 3u);
    EXPECT_EQ(store.contexts(all).size(), 1u);
}

TEST_F(SeedDemoActionTest, RefusesTheRealLogAndAnythingThatExists) {
    fs::create_directories(root / "sub");
    std::ofstream(root / "empty.sqlite").close();
    fs::create_directory(root / "folder");
    // The link's target does not exist, so fs::exists on the link says false; the refusal has to
    // notice the link itself.
    fs::create_symlink(root / "nowhere", root / "dangling.sqlite");
    const struct {
        const char* name;
        fs::path path;
        std::string error; // the whole line without its line feed; "real" for the real log
    } cases[] = {
        {"the real log", realFolder / "log.sqlite", "real"},
        {"through . and ..", root / "sub" / ".." / "." / "data" / "Skelvane" / "log.sqlite",
         "real"},
        {"an empty file", root / "empty.sqlite",
         (root / "empty.sqlite").string() + " already exists"},
        {"a folder", root / "folder", (root / "folder").string() + " already exists"},
        {"a dangling link", root / "dangling.sqlite",
         (root / "dangling.sqlite").string() + " already exists"},
        {"a missing folder", root / "missing" / "demo.sqlite",
         "could not write demo data: " + (root / "missing" / "demo.sqlite").string() +
             ": No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seed(c.path), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(),
                  (c.error == "real" ? "refusing to write demo data to the real log" : c.error) +
                      "\n");
    }
    // After all the refusals, nothing may have been created, filled or written through the
    // dangling link.
    EXPECT_FALSE(fs::exists(realFolder));
    EXPECT_EQ(fs::file_size(root / "empty.sqlite"), 0u);
    EXPECT_TRUE(fs::is_empty(root / "folder"));
    EXPECT_FALSE(fs::exists(root / "nowhere"));
}

// The log file itself is absent here, so the two paths can be matched only by resolving the folder
// they lie in.
TEST_F(SeedDemoActionTest, RefusesTheRealLogReachedThroughALinkedFolder) {
    fs::create_directories(realFolder);
    fs::create_directory_symlink(realFolder, root / "alias");
    EXPECT_EQ(seed(root / "alias" / "log.sqlite"), 1);
    EXPECT_EQ(err.str(), "refusing to write demo data to the real log\n");
    EXPECT_TRUE(fs::is_empty(realFolder));
}

} // namespace
} // namespace skelvane
