/*
 * Checks how an argument list becomes an outcome, actions and launch options, and that the printed
 * help agrees with the option table. Tables of cases go through LaunchOptions::parse, whose second
 * argument holds the options that the arguments then change. The help text is read back into pairs
 * of option and description and compared with commandLineOptions(), and the names in that table
 * are then given to the parser. An option added to the table but left out of the help or the
 * parser therefore fails here.
 */
#include "cli/LaunchOptions.h"

#include "cli/CommandLineOption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace skelvane {
namespace {

using Outcome = ParsedCommandLine::Outcome;
using Kind = ActionRequest::Kind;
using Args = std::vector<std::string>;

// The line feeds are dropped, and a final one adds no empty line at the end; blank lines in
// between are kept.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(LaunchOptionsTest, ParseTable) {
    struct Case {
        const char* name;
        Args args;
        Outcome outcome;
        std::vector<ActionRequest> actions;
        const char* error;
        // Cases that leave it out expect 0, the one for help included.
        int status = 0; // of an early end
    };
    // An option that needs values takes the arguments after it whatever they look like, so
    // "--seed-demo --status" is one action with the value "--status". An error drops the actions
    // gathered before it: "--settings-dump --set planName" expects none. Help ends the parse where
    // it stands, so the malformed "--set x" behind it goes unreported.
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
    // Logging starts switched on in some cases, which tells an option left alone from one turned
    // off: no arguments keep it true, "--log-level info" makes it false.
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
        // A wrong outcome ends the whole test here, since the options are only meaningful for a
        // launch.
        ASSERT_EQ(parsed.outcome, Outcome::launch);
        EXPECT_EQ(parsed.options.showPanelOnLaunch, c.show);
        EXPECT_EQ(parsed.options.hideAfterSeconds, c.hideAfter);
        EXPECT_EQ(parsed.options.debugLogging, c.debug);
    }
}

TEST(LaunchOptionsTest, DebugLoggingStartsFromTheEnvironment) {
    // Both values are tried because a constant result would pass with one of them.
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
    // The usage text itself ends without a line feed; the parser adds it when help is asked for.
    EXPECT_EQ(parsed.output, LaunchOptions::usage() + "\n");
    EXPECT_EQ(parsed.error, "");
}

TEST(LaunchOptionsTest, UsageLayout) {
    const std::string& usage = LaunchOptions::usage();
    EXPECT_FALSE(usage.ends_with("\n"));
    const auto lines = linesOf(usage);
    // Must stop the test when it fails, because the lines up to index 3 are read next.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Skelvane");
    // Descriptions start at index 25: two blanks and the 15 characters of "--settings-dump" make
    // 17, and eight blanks fill the rest.
    EXPECT_EQ(lines[1], "  --settings-dump        print settings as JSON and exit");
    EXPECT_EQ(lines[2], "  --set key=value        change one setting and exit (allowURLCommands,");
    EXPECT_EQ(lines[3],
              std::string(25, ' ') + "appearanceTheme=system|light|dark, hasSeenWelcome=false");
    // With its values this option is 42 characters long including the indent, too long to share a
    // line with its description, so it stands alone.
    EXPECT_NE(std::ranges::find(lines, "  --report <from> <to> <file.pdf|file.csv>"), lines.end());
    EXPECT_EQ(lines.back(), "  --help, -h             print this help and exit");
}

// The usage read back as option texts and descriptions: an option line starts with two blanks
// and a dash, a continuation line with 25 blanks.
struct ListedOption {
    std::string option;
    std::string description;
    bool operator==(const ListedOption&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ListedOption; without it a failed comparison would print raw bytes.
void PrintTo(const ListedOption& listed, std::ostream* out) {
    *out << listed.option << ": " << listed.description;
}

// Whether the line holds description text from column 26 on.
bool holdsDescription(const std::string& line) {
    // The two blanks at index 23 and 24 separate a description from an option that merely runs
    // past column 25. The --report line has "<f" there, so it counts as an option alone.
    // Continuation lines pass as well, being blank up to index 25. Testing the size first keeps
    // substr within the line.
    return line.size() > 25 && line.substr(23, 2) == "  ";
}

// Lines that are neither an option nor a continuation, such as the title, are skipped.
// Continuations are joined to the last option with one blank, which undoes the wrapping.
std::vector<ListedOption> listedOptions(const std::vector<std::string>& lines) {
    std::vector<ListedOption> listed;
    for (const auto& line : lines) {
        const std::string indent(25, ' ');
        if (line.starts_with(indent)) {
            if (listed.empty()) {
                // Records the failure and goes on; without the continue, back() would be called on
                // an empty vector.
                ADD_FAILURE() << "continuation before any option: " << line;
                continue;
            }
            auto& description = listed.back().description;
            // An option that stood alone has an empty description so far, and its first piece is
            // added without a leading blank.
            description += (description.empty() ? "" : " ") + line.substr(25);
        } else if (line.starts_with("  -")) {
            const bool alone = !holdsDescription(line);
            // Up to 23 characters follow the indent, padding included: "--settings-dump" comes
            // with eight blanks, which the next line trims.
            std::string option = alone ? line.substr(2) : line.substr(2, 23);
            option.erase(option.find_last_not_of(' ') + 1);
            listed.push_back({option, alone ? "" : line.substr(25)});
        }
    }
    return listed;
}

TEST(LaunchOptionsTest, UsageListsEveryOptionTheParserTakesWrappedToOneWidth) {
    const auto lines = linesOf(LaunchOptions::usage());
    std::vector<ListedOption> expected;
    for (const auto& option : commandLineOptions()) {
        expected.push_back({option.usageText(), std::string(option.description)});
    }
    // Compares the order too: the help has to list the options as the table does.
    EXPECT_EQ(listedOptions(lines), expected);

    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_LE(lines[i].size(), LaunchOptions::usageWidth);
        // A description breaks only where its next word would not fit on the line.
        if (holdsDescription(lines[i]) && i + 1 < lines.size() &&
            lines[i + 1].starts_with(std::string(25, ' '))) {
            const std::string next = lines[i + 1].substr(25);
            // Takes the length the line would have had with one blank and the next word added. The
            // first --set line has 71 characters and the next word 34, so 71 + 1 + 34 = 106 has to
            // exceed the width. If the next line is a single word, find returns npos and substr
            // takes all of it.
            EXPECT_GT(lines[i].size() + 1 + next.substr(0, next.find(' ')).size(),
                      LaunchOptions::usageWidth);
        }
    }

    // Every name the table lists is one the parser acts on, not one it ignores.
    LaunchOptions withLog;
    // Starts with logging on so that --log-level shows an effect: its value "k=v" turns logging
    // off, whereas from default options the result would look like an ignored argument.
    withLog.debugLogging = true;
    for (const auto& option : commandLineOptions()) {
        for (const auto name : {option.name, option.shortName}) {
            // An option without one of the two names has an empty text in its place.
            if (name.empty()) {
                continue;
            }
            SCOPED_TRACE(name);
            Args args = {std::string(name)};
            // Keeps the name and fills in as many values as the option takes; three values give
            // name, "k=v", "k=v", "k=v". The equals sign satisfies --set. A value that another
            // option refuses still counts, since the refusal ends early.
            args.resize(1 + option.valueCount, "k=v");
            const auto parsed = LaunchOptions::parse(args, withLog);
            // An ignored argument leaves a launch with unchanged options; a different outcome or a
            // changed option shows that the parser knew the name.
            EXPECT_FALSE(parsed.outcome == Outcome::launch && parsed.options == withLog);
        }
    }
}

} // namespace
} // namespace skelvane
