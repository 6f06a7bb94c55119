/*
 * Checks how the environment of the process becomes folders and debug switches, and which paths
 * may serve as a scratch log. The first test sets variables through a ScopedEnvironment, reads
 * once and compares the result; the second puts files and links in a temporary folder and hands
 * each path to checkedScratchLog. The two share no state.
 */
#include "debug/AppEnvironment.h"

#include "ScopedEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace skelvane {
namespace {

TEST(AppEnvironmentTest, ReadsTheFoldersAndSwitchesOfTheProcess) {
    test::ScopedEnvironment environment;
    environment.set("HOME", "relative");
    environment.set("XDG_DATA_HOME", "/data");
    // Without a value of its own, configHome falls back to the home folder plus /.config.
    environment.unset("XDG_CONFIG_HOME");
    environment.set("XDG_RUNTIME_DIR", "/run/user/7");
    environment.set("XDG_DATA_DIRS", "/a:b");
    environment.set("SKELVANE_DEBUG", "1");
    environment.set("SKELVANE_LOG", "debug");
    environment.set("SKELVANE_DB", "/tmp/scratch.sqlite");
    // The switches are compared as a whole below, so values inherited from the shell that runs the
    // tests must not leak in.
    environment.unset("SKELVANE_SIMULATE");
    environment.unset("SKELVANE_SPEEDTEST");
    environment.unset("SKELVANE_EXPORT");
    environment.set("SKELVANE_OTHER_COPIES", "/x:/y");

    const auto read = AppEnvironment::read();
    // A relative HOME gives way to the password database's home.
    const std::string passwordHome = ::getpwuid(::getuid())->pw_dir;
    EXPECT_EQ(read.paths.home, passwordHome);
    EXPECT_EQ(read.paths.dataHome, "/data");
    // A home of / adds nothing, which gives /.config and not //.config.
    EXPECT_EQ(read.paths.configHome, (passwordHome == "/" ? "" : passwordHome) + "/.config");
    EXPECT_EQ(read.paths.runtimeDir, "/run/user/7");
    // The relative entry is dropped: /a:b leaves only /a.
    EXPECT_EQ(read.paths.dataDirs, std::vector<std::string>{"/a"});
    DebugSwitches expected;
    expected.logRequested = true;
    expected.debugRun = true;
    expected.database = "/tmp/scratch.sqlite";
    expected.otherCopies = {"/x", "/y"};
    EXPECT_EQ(read.debug, expected);
}

TEST(AppEnvironmentTest, ScratchLogMustBeARegularFileOrNothing) {
    const QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    std::ofstream(folder / "log.sqlite") << "";
    fs::create_symlink(folder / "log.sqlite", folder / "link");
    fs::create_symlink("/dev/null", folder / "null");
    const struct {
        const char* name;
        fs::path path;
        bool accepted;
    } cases[] = {
        {"nothing there yet", folder / "new.sqlite", true},
        {"a regular file", folder / "log.sqlite", true},
        {"a link to a regular file", folder / "link", true},
        {"a device", "/dev/null", false},
        {"a link to a device", folder / "null", false},
        {"a folder", folder, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accepted) {
            // The path comes back as given: a link is not replaced by its target.
            EXPECT_EQ(checkedScratchLog(c.path.string()), c.path);
        } else {
            try {
                checkedScratchLog(c.path.string());
                ADD_FAILURE() << "accepted";
            } catch (const std::runtime_error& error) {
                // The message names the path passed in, so for a link it is the link and not the
                // device behind it.
                EXPECT_EQ(error.what(),
                          "the scratch log " + c.path.string() + " is not a regular file");
            }
        }
    }
}

} // namespace
} // namespace skelvane
