/*
 * Turns the argument list into a decision without acting on it, and builds the help text. The
 * parser starts from the options it is given, lets later arguments override earlier ones and
 * gathers actions in the order they appear. The first malformed option or --help ends the parse
 * with text and a status; otherwise the presence of an action decides between running actions and
 * launching. The help is laid out in two columns from the same option table that the parser
 * searches.
 */
#include "cli/LaunchOptions.h"

#include "cli/CommandLineOption.h"
#include "texts/JoinedText.h"
#include "texts/TextCase.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace skelvane {

namespace {

// The whole text as a number, in the "C" form whatever the process locale.
std::optional<double> readSeconds(const std::string& text) {
    std::string_view digits = text;
    // std::from_chars accepts a leading minus but no plus, so the plus is dropped here and "+5"
    // reads as 5.
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Comparing the end pointer refuses trailing characters: "5s" converts the 5 but stops before
    // the "s", so it is no number.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// Column where every description starts: two blanks and the option padded to 23 characters.
constexpr std::size_t descriptionColumn = 25;

// `text` broken at blanks into lines of at most `width` characters; a word longer than that
// gets a line of its own.
std::vector<std::string> wrappedLines(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    while (!text.empty()) {
        const auto blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        // The last word has no blank after it. Without this case npos + 1 would wrap to 0, the
        // text would never shrink and the loop would not end.
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        // The 1 is the blank that would join the word. At width 55 a line of 50 characters still
        // takes a word of 4 (50 + 1 + 4 = 55), but one of 5 starts a new line. An empty line takes
        // a word of whatever length, so no empty line is pushed ahead of a long word.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(std::move(line));
            // A moved-from string has no specified content, so it is emptied before it is used
            // again.
            line.clear();
        }
        if (!line.empty()) {
            line += ' ';
        }
        line += word;
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

// The option's lines: the option, then its description wrapped to the usage's width from the
// description column, on the option's line when the option leaves room for it.
std::vector<std::string> usageLines(const CommandLineOption& option) {
    std::vector<std::string> lines = {"  " + option.usageText()};
    const auto description =
        wrappedLines(option.description, LaunchOptions::usageWidth - descriptionColumn);
    auto line = description.begin();
    // The strict comparison leaves at least one blank between the columns. "  --help, -h" has 12
    // characters and is padded to 25; the --report line has 42, so its description begins on the
    // next line.
    if (line != description.end() && lines.back().size() < descriptionColumn) {
        lines.back().resize(descriptionColumn, ' ');
        lines.back() += *line++;
    }
    for (; line != description.end(); ++line) {
        lines.push_back(std::string(descriptionColumn, ' ') + *line);
    }
    return lines;
}

// Options and actions keep their defaults, so whatever was gathered before the early end is
// dropped.
ParsedCommandLine endEarly(std::string output, std::string error, int status) {
    ParsedCommandLine parsed;
    parsed.outcome = ParsedCommandLine::Outcome::endEarly;
    parsed.output = std::move(output);
    parsed.error = std::move(error);
    parsed.status = status;
    return parsed;
}

// Exit status of a malformed option.
constexpr int usageError = 2;

} // namespace

LaunchOptions LaunchOptions::fromEnvironment(const DebugSwitches& switches) {
    LaunchOptions options;
    options.debugLogging = switches.logRequested;
    return options;
}

ParsedCommandLine LaunchOptions::parse(const std::vector<std::string>& arguments,
                                       LaunchOptions start) {
    using Kind = ActionRequest::Kind;
    using Id = CommandLineOption::Id;
    LaunchOptions options = start;
    std::vector<ActionRequest> actions;
    std::size_t index = 0;
    for (; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        const CommandLineOption* option = findCommandLineOption(argument);
        if (!option) {
            continue; // Anything else is ignored.
        }
        // The next arguments, whatever they look like, are the option's values.
        std::vector<std::string> values;
        // Taking a value advances the index, so the outer loop never reads it as an option. For
        // "--report a b" two values are taken, the third is not there, and the parse ends with
        // "--report needs a value".
        while (values.size() < option->valueCount) {
            if (index + 1 >= arguments.size()) {
                return endEarly("", argument + " needs a value\n", usageError);
            }
            values.push_back(arguments[++index]);
        }
        switch (option->id) {
        case Id::show:
            options.showPanelOnLaunch = true;
            break;
        case Id::hideAfter: {
            const auto seconds = readSeconds(values[0]);
            if (!seconds) {
                return endEarly("", "--hide-after needs a number of seconds\n", usageError);
            }
            options.hideAfterSeconds = seconds;
            break;
        }
        case Id::logLevel:
            // A value other than "debug" turns logging off, even when the starting options had it
            // on.
            options.debugLogging = lowerCased(values[0]) == "debug";
            break;
        case Id::settingsDump:
            actions.push_back({Kind::settingsDump, {}});
            break;
        case Id::set: {
            // Only the first "=" separates, so "a=b=c" gives the key "a" and the value "b=c", and
            // "a=" gives an empty value. Whether the key exists is not checked here.
            const auto equals = values[0].find('=');
            if (equals == std::string::npos) {
                return endEarly("", "--set needs key=value\n", usageError);
            }
            actions.push_back(
                {Kind::set, {values[0].substr(0, equals), values[0].substr(equals + 1)}});
            break;
        }
        case Id::status:
            actions.push_back({Kind::status, {}});
            break;
        case Id::otherCopies:
            actions.push_back({Kind::otherCopies, {}});
            break;
        case Id::report:
            actions.push_back({Kind::report, std::move(values)});
            break;
        case Id::seedDemo:
            actions.push_back({Kind::seedDemo, std::move(values)});
            break;
        case Id::help:
            // The order of arguments counts: "--status --help" prints the usage and runs nothing,
            // while a malformed option ahead of --help is reported instead.
            return endEarly(usage() + "\n", "", 0);
        }
    }
    ParsedCommandLine parsed;
    parsed.options = options;
    if (!actions.empty()) {
        parsed.outcome = ParsedCommandLine::Outcome::runActions;
        parsed.actions = std::move(actions);
    }
    return parsed;
}

const std::string& LaunchOptions::usage() {
    // Built on the first call and kept, so the returned reference stays valid until the program
    // ends.
    static const std::string text = [] {
        std::vector<std::string> lines = {"Skelvane"};
        for (const CommandLineOption& option : commandLineOptions()) {
            std::ranges::move(usageLines(option), std::back_inserter(lines));
        }
        return joinedText(lines, "\n");
    }();
    return text;
}

} // namespace skelvane
