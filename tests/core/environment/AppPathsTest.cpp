/*
 * Checks how the program's folders are worked out from environment variables, following the XDG
 * base directory rules. fromEnvironment receives the variables and the home folder from the
 * password database as plain values, so the tests never touch the real environment. The home is
 * settled first, because the default folders hang below it. The last test then follows the results
 * into the log file, settings and application folders.
 */
#include "environment/AppPaths.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(AppPathsTest, FoldersFollowTheXdgRules) {
    struct Case {
        const char* name;
        Environment environment;
        // Used only when HOME is unset, empty or relative; "/pw" in the first rows shows that a
        // usable HOME wins.
        std::string passwordHome;
        std::string home, dataHome, configHome;
        // The one folder here without a default: when its variable is unusable it stays empty
        // instead of falling back to a path under the home.
        std::optional<std::string> runtimeDir;
    };
    // Empty and relative values are treated like unset ones. If neither HOME nor the password
    // entry is absolute, the home becomes "/", and the folders below it must then start with a
    // single slash, as in "/.local/share".
    const Case cases[] = {
        {"all set",
         {{"HOME", "/home/ann"},
          {"XDG_DATA_HOME", "/d"},
          {"XDG_CONFIG_HOME", "/c"},
          {"XDG_RUNTIME_DIR", "/run/user/1000"}},
         "/pw",
         "/home/ann",
         "/d",
         "/c",
         "/run/user/1000"},
        {"unset folders use the home",
         {{"HOME", "/home/ann"}},
         "/pw",
         "/home/ann",
         "/home/ann/.local/share",
         "/home/ann/.config",
         std::nullopt},
        {"empty folders are unset",
         {{"HOME", "/home/ann"},
          {"XDG_DATA_HOME", ""},
          {"XDG_CONFIG_HOME", ""},
          {"XDG_RUNTIME_DIR", ""}},
         "/pw",
         "/home/ann",
         "/home/ann/.local/share",
         "/home/ann/.config",
         std::nullopt},
        {"relative folders are ignored",
         {{"HOME", "/home/ann"},
          {"XDG_DATA_HOME", "data"},
          {"XDG_CONFIG_HOME", "./c"},
          {"XDG_RUNTIME_DIR", "run"}},
         "/pw",
         "/home/ann",
         "/home/ann/.local/share",
         "/home/ann/.config",
         std::nullopt},
        {"no HOME takes the password database's",
         {},
         "/pw",
         "/pw",
         "/pw/.local/share",
         "/pw/.config",
         std::nullopt},
        {"empty HOME",
         {{"HOME", ""}},
         "/pw",
         "/pw",
         "/pw/.local/share",
         "/pw/.config",
         std::nullopt},
        {"relative HOME",
         {{"HOME", "ann"}},
         "/pw",
         "/pw",
         "/pw/.local/share",
         "/pw/.config",
         std::nullopt},
        {"no home anywhere", {{"HOME", "ann"}}, "", "/", "/.local/share", "/.config", std::nullopt},
        {"relative password home", {}, "pw", "/", "/.local/share", "/.config", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto paths = AppPaths::fromEnvironment(c.environment, c.passwordHome);
        EXPECT_EQ(paths.home, c.home);
        EXPECT_EQ(paths.dataHome, c.dataHome);
        EXPECT_EQ(paths.configHome, c.configHome);
        EXPECT_EQ(paths.runtimeDir, c.runtimeDir);
    }
}

TEST(AppPathsTest, StateHomeFollowsTheXdgRules) {
    const struct {
        Environment environment;
        std::string stateHome;
    } cases[] = {
        {{{"HOME", "/home/ann"}, {"XDG_STATE_HOME", "/s"}}, "/s"},
        {{{"HOME", "/home/ann"}}, "/home/ann/.local/state"},
        {{{"HOME", "/home/ann"}, {"XDG_STATE_HOME", "state"}}, "/home/ann/.local/state"},
        {{{"HOME", "ann"}}, "/.local/state"},
    };
    for (const auto& c : cases) {
        // With an empty password home, the last row has no usable home at all and so ends up under
        // "/".
        EXPECT_EQ(AppPaths::fromEnvironment(c.environment, "").stateHome, c.stateHome);
    }
}

TEST(AppPathsTest, DataFoldersKeepOnlyAbsolutePieces) {
    using List = std::vector<std::string>;
    // The default search list, used when the variable gives no absolute folder; "rel:x" is set but
    // has nothing usable in it.
    const List standard{"/usr/local/share", "/usr/share"};
    const struct {
        const char* name;
        std::optional<std::string> value;
        List dirs;
    } cases[] = {
        {"unset", std::nullopt, standard},
        {"empty", "", standard},
        {"in order, empty pieces dropped", "/a::/b:", {"/a", "/b"}},
        {"relative pieces ignored", "rel:/a:./b", {"/a"}},
        {"nothing absolute", "rel:x", standard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Environment environment{{"HOME", "/h"}};
        // Leaves the variable out altogether for the unset row, so that it differs from the row
        // with an empty value.
        if (c.value) {
            environment["XDG_DATA_DIRS"] = *c.value;
        }
        // The value is split at colons and filtered piece by piece: "rel:/a:./b" keeps only "/a",
        // and "/a::/b:" loses its two empty pieces without changing the order.
        EXPECT_EQ(AppPaths::fromEnvironment(environment, "").dataDirs, c.dirs);
    }
}

TEST(AppPathsTest, NamesTheProgramsFiles) {
    // XDG_DATA_HOME is left out on purpose of the map, so the log path shows the default under the
    // home, while the settings folder follows the XDG_CONFIG_HOME that is set.
    const auto paths = AppPaths::fromEnvironment(
        {{"HOME", "/h"}, {"XDG_DATA_DIRS", "/a:/b"}, {"XDG_CONFIG_HOME", "/c"}}, "");
    EXPECT_EQ(paths.logFile(), "/h/.local/share/Skelvane/log.sqlite");
    EXPECT_EQ(paths.settingsFolder(), "/c/Skelvane");
    // The user's own data folder comes before the shared ones, which keep the order of
    // XDG_DATA_DIRS. Unlike the log and settings paths, these carry no program name, as they are
    // shared by all applications.
    EXPECT_EQ(paths.applicationFolders(),
              (std::vector<std::string>{"/h/.local/share/applications", "/a/applications",
                                        "/b/applications"}));
}

} // namespace
} // namespace skelvane
