#include "environment/DebugSwitches.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(DebugSwitchesTest, ReadsEverySwitch) {
    const struct {
        const char* name;
        Environment environment;
        DebugSwitches expected;
    } cases[] = {
        {"nothing set", {}, {}},
        {"log asked for",
         {{"SKELVANE_LOG", "debug"}},
         {true, false, std::nullopt, std::nullopt, false, {}}},
        {"log in capitals", {{"SKELVANE_LOG", "Debug"}}, {}},
        {"log with a blank", {{"SKELVANE_LOG", "debug "}}, {}},
        {"debug switches outside a debug run",
         {{"SKELVANE_DEBUG", "true"},
          {"SKELVANE_DB", "/tmp/db"},
          {"SKELVANE_SIMULATE", "/tmp/sim"},
          {"SKELVANE_SPEEDTEST", "1"},
          {"SKELVANE_OTHER_COPIES", "/x"},
          {"SKELVANE_EXPORT", "/tmp/r.pdf"}},
         {}},
        {"every switch of a debug run",
         {{"SKELVANE_DEBUG", "1"},
          {"SKELVANE_LOG", "debug"},
          {"SKELVANE_DB", "/tmp/db"},
          {"SKELVANE_SIMULATE", "/tmp/sim"},
          {"SKELVANE_SPEEDTEST", "1"},
          {"SKELVANE_OTHER_COPIES", "/x::/y:"},
          {"SKELVANE_EXPORT", "/tmp/r.pdf"}},
         {true, true, "/tmp/db", "/tmp/sim", true, {"/x", "/y"}, "/tmp/r.pdf"}},
        {"empty values count as unset",
         {{"SKELVANE_DEBUG", "1"},
          {"SKELVANE_DB", ""},
          {"SKELVANE_SIMULATE", ""},
          {"SKELVANE_SPEEDTEST", "yes"},
          {"SKELVANE_OTHER_COPIES", ""},
          {"SKELVANE_EXPORT", ""}},
         {false, true, std::nullopt, std::nullopt, false, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DebugSwitches::fromEnvironment(c.environment), c.expected);
    }
}

TEST(DebugSwitchesTest, LogDescriptionNamesTheLogAndTheSimulation) {
    DebugSwitches switches;
    EXPECT_EQ(switches.logDescription(), "default");
    switches.simulationFile = "/tmp/sim";
    EXPECT_EQ(switches.logDescription(), "default, SIMULATION control file /tmp/sim");
    switches.database = "/tmp/db";
    EXPECT_EQ(switches.logDescription(), "scratch /tmp/db, SIMULATION control file /tmp/sim");
}

} // namespace
} // namespace skelvane
