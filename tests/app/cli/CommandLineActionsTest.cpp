/*
 * Runs lists of command-line actions in-process against a settings folder in a temporary directory
 * and checks the exit status and what lands on each output stream. The tests hand their requests
 * to the fixture's run(), which empties both streams first, so the assertions after it see the
 * text of that run alone. Where an action is meant to fail, a settings dump follows it as a probe:
 * if the dump prints nothing, the run stopped at the failure.
 */
#include "cli/CommandLineActions.h"

#include "FileModesBinding.h"
#include "settings/AppSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace skelvane {
namespace {

using Kind = ActionRequest::Kind;

// Counts line feeds, not lines of text: "a\nb" gives 1, and so does "a\n".
long lines(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

class CommandLineActionsTest : public ::testing::Test {
protected:
    CommandLineActionsTest() { settings.registerDefaults(); }

    int run(const std::vector<ActionRequest>& actions) {
        out.str("");
        err.str("");
        return actions_.run(actions);
    }

    // Built in this order and destroyed in reverse: the store's path comes from dir, and actions_
    // is given settings, output and environment, so it has to come last.
    QTemporaryDir dir;
    SettingsStore store{dir.path().toStdString() + "/Skelvane", nullptr};
    // A fixed answer, so that nothing the settings derive from it depends on the machine running
    // the tests.
    AppSettings settings{store, [] { return std::optional<std::string>("US"); }};
    std::ostringstream out, err;
    CommandOutput output{out, err};
    AppEnvironment environment;
    CommandLineActions actions_{settings, output, environment};
};

TEST_F(CommandLineActionsTest, SetThenDump) {
    EXPECT_EQ(run({{Kind::set, {"hasSeenWelcome", "false"}}, {Kind::settingsDump, {}}}), 0);
    EXPECT_EQ(err.str(), "");
    const auto dump = nlohmann::json::parse(out.str());
    EXPECT_EQ(dump.at("hasSeenWelcome"), false);
    EXPECT_TRUE(out.str().ends_with("}\n"));
}

TEST_F(CommandLineActionsTest, RefusedSettingStopsTheRunWithStatus2) {
    // 45 is not one of the four accepted intervals. The refusal undoes nothing: planName, set
    // before it, stays saved, while monitorInterval still reads as its default of 10.
    EXPECT_EQ(run({{Kind::set, {"planName", "kept"}},
                   {Kind::set, {"monitorInterval", "45"}},
                   {Kind::settingsDump, {}}}),
              2);
    EXPECT_EQ(err.str(), "monitorInterval needs 10, 20, 30 or 60\n");
    EXPECT_EQ(store.integerValue("monitorInterval"), 10);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(store.textValue("planName"), "kept");
}

TEST_F(CommandLineActionsTest, UnwritableSettingsFailWithStatus1) {
    // A plain file where the settings folder belongs. Unlike permission bits, it also stops a run
    // as root.
    std::ofstream(dir.path().toStdString() + "/Skelvane") << "not a folder";
    EXPECT_EQ(run({{Kind::set, {"planName", "x"}}, {Kind::settingsDump, {}}}), 1);
    EXPECT_TRUE(err.str().starts_with("could not save the setting: "));
    EXPECT_EQ(lines(err.str()), 1);
}

// A settings folder that cannot be entered: the defaults would pass for the user's settings, so
// the dump prints nothing and fails.
TEST_F(CommandLineActionsTest, SettingsThatCannotBeReadAreNotDumped) {
    const std::string folder = dir.path().toStdString() + "/Skelvane";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/settings.json") << R"({"planName": "Fibre"})";
    {
        const test::FileModesBinding binding;
        // Without search permission on the folder, settings.json cannot be opened, though it
        // exists. The mode is put back before the second dump and before dir has to delete the
        // folder.
        ASSERT_EQ(::chmod(folder.c_str(), 0), 0);
        EXPECT_EQ(run({{Kind::settingsDump, {}}}), 1);
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    }
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "the settings cannot be read, so none are printed\n");
    EXPECT_EQ(run({{Kind::settingsDump, {}}}), 0) << "readable again";
    EXPECT_EQ(nlohmann::json::parse(out.str()).at("planName"), "Fibre");
}

TEST_F(CommandLineActionsTest, FailedReportStopsTheRunWithOneLine) {
    EXPECT_EQ(
        run({{Kind::report, {"2025-01-01", "2025-01-02", "r.txt"}}, {Kind::settingsDump, {}}}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "--report writes a .pdf or a .csv file\n");
}

TEST_F(CommandLineActionsTest, FailedSeedStopsTheRun) {
    const std::string existing = dir.path().toStdString() + "/existing.sqlite";
    // An empty file is enough: its existence alone refuses the seed, whatever it holds.
    std::ofstream(existing).close();
    EXPECT_EQ(run({{Kind::seedDemo, {existing}}, {Kind::settingsDump, {}}}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), existing + " already exists\n");
}

TEST_F(CommandLineActionsTest, UnencodableJsonFails) {
    // The byte 0xff occurs nowhere in valid UTF-8, so the JSON library cannot serialise this text.
    EXPECT_EQ(output.printJSON(nlohmann::json("\xff")), 1);
    EXPECT_EQ(err.str(), "cannot encode JSON\n");
}

} // namespace
} // namespace skelvane
