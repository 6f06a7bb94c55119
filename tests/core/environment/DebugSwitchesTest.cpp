/*
 * Feeds DebugSwitches::fromEnvironment made-up environments and compares the whole result, then
 * checks how logDescription words the database and simulation settings. The variables are passed
 * in as an argument, so the tests set nothing in the process environment. The log switch works by
 * itself, while the other switches take effect just when SKELVANE_DEBUG is exactly 1. Unusable
 * values fall back to the defaults instead of being reported as errors.
 */
#include "environment/DebugSwitches.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// Switch texts are matched exactly: Debug, or debug followed by a blank, leaves the log off, and
// yes, or a 1 after a blank, leaves a flag off. The text true for SKELVANE_DEBUG does not start a
// debug run, so the ten switches beside it are ignored.
TEST(DebugSwitchesTest, ReadsEverySwitch) {
    const struct {
        const char* name;
        Environment environment;
        // Filled by position: log, debug run, database, simulation file, speed test, other copies,
        // export, the two reduce flags, snapshot directory, snapshot delay, toast time. Reordering
        // the members of DebugSwitches shifts the values below. Without usable text the delay is 5
        // and the toast time 0.9. The delay accepts -2 but not inf, soon or 3s; the toast time
        // accepts 60 but not -2, 0 or 86401. The path list /x::/y: yields /x and /y, since empty
        // pieces are dropped.
        DebugSwitches expected;
    } cases[] = {
        {"nothing set", {}, {}},
        {"log asked for",
         {{"SKELVANE_LOG", "debug"}},
         {true,
          false,
          std::nullopt,
          std::nullopt,
          false,
          {},
          std::nullopt,
          false,
          false,
          std::nullopt,
          5,
          0.9}},
        {"log in capitals", {{"SKELVANE_LOG", "Debug"}}, {}},
        {"log with a blank", {{"SKELVANE_LOG", "debug "}}, {}},
        {"debug switches outside a debug run",
         {{"SKELVANE_DEBUG", "true"},
          {"SKELVANE_DB", "/tmp/db"},
          {"SKELVANE_SIMULATE", "/tmp/sim"},
          {"SKELVANE_SPEEDTEST", "1"},
          {"SKELVANE_OTHER_COPIES", "/x"},
          {"SKELVANE_EXPORT", "/tmp/r.pdf"},
          {"SKELVANE_REDUCE_MOTION", "1"},
          {"SKELVANE_REDUCE_TRANSPARENCY", "1"},
          {"SKELVANE_SNAPSHOT_DIR", "/tmp/shots"},
          {"SKELVANE_SNAPSHOT_DELAY", "1"},
          {"SKELVANE_TOAST_SECONDS", "60"}},
         {}},
        {"every switch of a debug run",
         {{"SKELVANE_DEBUG", "1"},
          {"SKELVANE_LOG", "debug"},
          {"SKELVANE_DB", "/tmp/db"},
          {"SKELVANE_SIMULATE", "/tmp/sim"},
          {"SKELVANE_SPEEDTEST", "1"},
          {"SKELVANE_OTHER_COPIES", "/x::/y:"},
          {"SKELVANE_EXPORT", "/tmp/r.pdf"},
          {"SKELVANE_REDUCE_MOTION", "1"},
          {"SKELVANE_REDUCE_TRANSPARENCY", "1"},
          {"SKELVANE_SNAPSHOT_DIR", "/tmp/shots"},
          {"SKELVANE_SNAPSHOT_DELAY", "0.5"},
          {"SKELVANE_TOAST_SECONDS", "60"}},
         {true,
          true,
          "/tmp/db",
          "/tmp/sim",
          true,
          {"/x", "/y"},
          "/tmp/r.pdf",
          true,
          true,
          "/tmp/shots",
          0.5,
          60}},
        {"empty values count as unset",
         {{"SKELVANE_DEBUG", "1"},
          {"SKELVANE_DB", ""},
          {"SKELVANE_SIMULATE", ""},
          {"SKELVANE_SPEEDTEST", "yes"},
          {"SKELVANE_OTHER_COPIES", ""},
          {"SKELVANE_EXPORT", ""},
          {"SKELVANE_REDUCE_MOTION", "yes"},
          {"SKELVANE_REDUCE_TRANSPARENCY", " 1"},
          {"SKELVANE_SNAPSHOT_DIR", ""},
          {"SKELVANE_SNAPSHOT_DELAY", "soon"},
          {"SKELVANE_TOAST_SECONDS", "long"}},
         {false,
          true,
          std::nullopt,
          std::nullopt,
          false,
          {},
          std::nullopt,
          false,
          false,
          std::nullopt,
          5,
          0.9}},
        {"snapshot delay and toast time negative",
         {{"SKELVANE_DEBUG", "1"},
          {"SKELVANE_SNAPSHOT_DELAY", "-2"},
          {"SKELVANE_TOAST_SECONDS", "-2"}},
         {false,
          true,
          std::nullopt,
          std::nullopt,
          false,
          {},
          std::nullopt,
          false,
          false,
          std::nullopt,
          -2,
          0.9}},
        {"snapshot delay not finite, toast time zero",
         {{"SKELVANE_DEBUG", "1"},
          {"SKELVANE_SNAPSHOT_DELAY", "inf"},
          {"SKELVANE_TOAST_SECONDS", "0"}},
         {false,
          true,
          std::nullopt,
          std::nullopt,
          false,
          {},
          std::nullopt,
          false,
          false,
          std::nullopt,
          5,
          0.9}},
        {"snapshot delay with trailing text, toast time over a day",
         {{"SKELVANE_DEBUG", "1"},
          {"SKELVANE_SNAPSHOT_DELAY", "3s"},
          {"SKELVANE_TOAST_SECONDS", "86401"}},
         {false,
          true,
          std::nullopt,
          std::nullopt,
          false,
          {},
          std::nullopt,
          false,
          false,
          std::nullopt,
          5,
          0.9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole values are compared, so a variable that leaks into an unrelated member also fails
        // the case.
        EXPECT_EQ(DebugSwitches::fromEnvironment(c.environment), c.expected);
    }
}

TEST(DebugSwitchesTest, LogDescriptionNamesTheLogAndTheSimulation) {
    DebugSwitches switches;
    EXPECT_EQ(switches.logDescription(), "default");
    switches.simulationFile = "/tmp/sim";
    EXPECT_EQ(switches.logDescription(), "default, SIMULATION control file /tmp/sim");
    // The simulation file is still set from the step before, so this shows both parts together,
    // with the database path replacing the word default.
    switches.database = "/tmp/db";
    EXPECT_EQ(switches.logDescription(), "scratch /tmp/db, SIMULATION control file /tmp/sim");
}

} // namespace
} // namespace skelvane
