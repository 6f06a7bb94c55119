#include "cli/LaunchOptions.h"

#include <gtest/gtest.h>

#include <sstream>

namespace skelvane {
namespace {

using Outcome = ParsedCommandLine::Outcome;
using Kind = ActionRequest::Kind;
using Args = std::vector<std::string>;

TEST(LaunchOptionsTest, ParseTable) {
    struct Case {
        const char* name;
        Args args;
        Outcome outcome;
        std::vector<ActionRequest> actions;
        const char* error;
        int status = 0; // of an early end
    };
    const std::vector<Case> cases = {
        {"no arguments", {}, Outcome::launch, {}, ""},
        {"unknown arguments ignored",
         {"-x", "foo", "--settings-dump", "--nope"},
         Outcome::runActions,
         {{Kind::settingsDump, {}}},
         ""},
        {"actions in argument order",
         {"--set", "a=b", "--status", "--other-copies", "--seed-demo", "p", "--report", "f", "t",
          "r.pdf"},
         Outcome::runActions,
         {{Kind::set, {"a", "b"}},
          {Kind::status, {}},
          {Kind::otherCopies, {}},
          {Kind::seedDemo, {"p"}},
          {Kind::report, {"f", "t", "r.pdf"}}},
         ""},
        {"set splits at the first equals",
         {"--set", "planName=a=b"},
         Outcome::runActions,
         {{Kind::set, {"planName", "a=b"}}},
         ""},
        {"set with empty key", {"--set", "=x"}, Outcome::runActions, {{Kind::set, {"", "x"}}}, ""},
        {"set with empty value",
         {"--set", "planName="},
         Outcome::runActions,
         {{Kind::set, {"planName", ""}}},
         ""},
        {"an option is taken as a value",
         {"--seed-demo", "--status"},
         Outcome::runActions,
         {{Kind::seedDemo, {"--status"}}},
         ""},
        {"set without equals",
         {"--settings-dump", "--set", "planName"},
         Outcome::endEarly,
         {},
         "--set needs key=value\n",
         2},
        {"missing value",
         {"--settings-dump", "--seed-demo"},
         Outcome::endEarly,
         {},
         "--seed-demo needs a value\n",
         2},
        {"report with two dates and no path",
         {"--report", "2025-01-01", "2025-01-02"},
         Outcome::endEarly,
         {},
         "--report needs a value\n",
         2},
        {"hide-after not a number",
         {"--settings-dump", "--hide-after", "soon"},
         Outcome::endEarly,
         {},
         "--hide-after needs a number of seconds\n",
         2},
        {"hide-after missing",
         {"--hide-after"},
         Outcome::endEarly,
         {},
         "--hide-after needs a value\n",
         2},
        {"log-level missing",
         {"--log-level"},
         Outcome::endEarly,
         {},
         "--log-level needs a value\n",
         2},
        {"help ends before actions run",
         {"--settings-dump", "--help", "--set", "x"},
         Outcome::endEarly,
         {},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = LaunchOptions::parse(c.args, {});
        EXPECT_EQ(parsed.outcome, c.outcome);
        EXPECT_EQ(parsed.actions, c.actions);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.status, c.status);
    }
}

TEST(LaunchOptionsTest, LaunchOptionsFromArguments) {
    LaunchOptions withLog;
    withLog.debugLogging = true;
    struct Case {
        const char* name;
        Args args;
        LaunchOptions start;
        bool show;
        std::optional<double> hideAfter;
        bool debug;
    };
    const std::vector<Case> cases = {
        {"unchanged", {}, withLog, false, std::nullopt, true},
        {"hide-after then show", {"--hide-after", "2.5", "--show"}, {}, true, 2.5, false},
        {"log level in capitals", {"--log-level", "DEBUG"}, {}, false, std::nullopt, true},
        {"other level turns it off", {"--log-level", "info"}, withLog, false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = LaunchOptions::parse(c.args, c.start);
        ASSERT_EQ(parsed.outcome, Outcome::launch);
        EXPECT_EQ(parsed.options.showPanelOnLaunch, c.show);
        EXPECT_EQ(parsed.options.hideAfterSeconds, c.hideAfter);
        EXPECT_EQ(parsed.options.debugLogging, c.debug);
    }
}

TEST(LaunchOptionsTest, DebugLoggingStartsFromTheEnvironment) {
    for (const bool requested : {true, false}) {
        DebugSwitches switches;
        switches.logRequested = requested;
        const auto options = LaunchOptions::fromEnvironment(switches);
        EXPECT_EQ(options.debugLogging, requested);
        EXPECT_FALSE(options.showPanelOnLaunch);
        EXPECT_FALSE(options.hideAfterSeconds);
    }
}

TEST(LaunchOptionsTest, HelpPrintsUsageWithLineFeed) {
    const auto parsed = LaunchOptions::parse({"-h"}, {});
    EXPECT_EQ(parsed.output, LaunchOptions::usage() + "\n");
    EXPECT_EQ(parsed.error, "");
}

TEST(LaunchOptionsTest, UsageLayout) {
    const std::string& usage = LaunchOptions::usage();
    EXPECT_FALSE(usage.ends_with("\n"));
    std::vector<std::string> lines;
    std::istringstream stream(usage);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0], "Skelvane");
    EXPECT_EQ(lines[1], "  --settings-dump        print settings as JSON and exit");
    EXPECT_EQ(lines[3], std::string(25, ' ') + "appearanceTheme=system|light|dark,");
    EXPECT_EQ(lines[6], "  --other-copies         print the copies of this app that the desktop's");
    EXPECT_EQ(lines[8], std::string(25, ' ') + "this copy's ICMP access, as JSON and exit");
    EXPECT_EQ(lines[9], "  --report <from> <to> <file.pdf|file.csv>");
    EXPECT_EQ(lines[15], std::string(25, ' ') + "measurements beside it as \"<name> hourly.csv\".");
    EXPECT_EQ(lines[17],
              "  --seed-demo <path>     write 30 days of made-up demo data to a new scratch");
    EXPECT_EQ(lines[21], "  --log-level debug      log debug messages to stderr");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        // Every description and continuation starts in column 26.
        if (i != 9) {
            EXPECT_EQ(lines[i].substr(23, 2), "  ");
            EXPECT_NE(lines[i][25], ' ');
        }
    }
}

} // namespace
} // namespace skelvane
