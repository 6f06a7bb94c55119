#include "cli/LaunchOptions.h"

#include "texts/JoinedText.h"
#include "texts/TextCase.h"

#include <algorithm>
#include <charconv>

namespace skelvane {

namespace {

// The whole text as a number, in the "C" form whatever the process locale.
std::optional<double> readSeconds(const std::string& text) {
    std::string_view digits = text;
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

std::string optionLine(const std::string& option, const std::string& description) {
    std::string line = "  " + option;
    line.resize(std::max<std::size_t>(line.size(), 25), ' ');
    return line + description;
}

std::string continuation(const std::string& text) {
    return std::string(25, ' ') + text;
}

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
    LaunchOptions options = start;
    std::vector<ActionRequest> actions;
    std::size_t index = 0;
    // The next argument, whatever it looks like, as the value of `option`.
    const auto next = [&](std::string& value) {
        if (index + 1 >= arguments.size()) {
            return false;
        }
        value = arguments[++index];
        return true;
    };
    for (; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        std::string value;
        const auto missing = [&] {
            return endEarly("", argument + " needs a value\n", usageError);
        };
        if (argument == "--show") {
            options.showPanelOnLaunch = true;
        } else if (argument == "--hide-after") {
            if (!next(value)) {
                return missing();
            }
            const auto seconds = readSeconds(value);
            if (!seconds) {
                return endEarly("", "--hide-after needs a number of seconds\n", usageError);
            }
            options.hideAfterSeconds = seconds;
        } else if (argument == "--log-level") {
            if (!next(value)) {
                return missing();
            }
            options.debugLogging = lowerCased(value) == "debug";
        } else if (argument == "--settings-dump") {
            actions.push_back({Kind::settingsDump, {}});
        } else if (argument == "--set") {
            if (!next(value)) {
                return missing();
            }
            const auto equals = value.find('=');
            if (equals == std::string::npos) {
                return endEarly("", "--set needs key=value\n", usageError);
            }
            actions.push_back({Kind::set, {value.substr(0, equals), value.substr(equals + 1)}});
        } else if (argument == "--status") {
            actions.push_back({Kind::status, {}});
        } else if (argument == "--other-copies") {
            actions.push_back({Kind::otherCopies, {}});
        } else if (argument == "--report") {
            std::string from, to, path;
            if (!next(from) || !next(to) || !next(path)) {
                return missing();
            }
            actions.push_back({Kind::report, {from, to, path}});
        } else if (argument == "--seed-demo") {
            if (!next(value)) {
                return missing();
            }
            actions.push_back({Kind::seedDemo, {value}});
        } else if (argument == "--help" || argument == "-h") {
            return endEarly(usage() + "\n", "", 0);
        }
        // Anything else is ignored.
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
    static const std::string text = [] {
        const std::vector<std::string> lines = {
            "Skelvane",
            optionLine("--settings-dump", "print settings as JSON and exit"),
            optionLine("--set key=value", "change one setting and exit (allowURLCommands,"),
            continuation("appearanceTheme=system|light|dark,"),
            continuation("hasSeenWelcome=false to see the welcome again)"),
            optionLine("--status", "run one live monitoring cycle, print it as JSON and exit"),
            optionLine("--other-copies", "print the copies of this app that the desktop's"),
            continuation("application list knows about, and which can take"),
            continuation("this copy's ICMP access, as JSON and exit"),
            "  --report <from> <to> <file.pdf|file.csv>",
            continuation("write the report for a period and exit. Dates are"),
            continuation("YYYY-MM-DD (from the start of <from> to the end of"),
            continuation("<to>, local time, never past now), full ISO 8601,"),
            continuation("or now. A .csv"),
            continuation("path gets the incidents, with the hourly"),
            continuation("measurements beside it as \"<name> hourly.csv\"."),
            continuation("Debug runs read SKELVANE_DB when it is set."),
            optionLine("--seed-demo <path>", "write 30 days of made-up demo data to a new scratch"),
            continuation("database (for captures; never the real log) and exit"),
            optionLine("--show", "open the panel right after launch"),
            optionLine("--hide-after <sec>", "close the panel that many seconds after it opened"),
            optionLine("--log-level debug", "log debug messages to stderr"),
        };
        return joinedText(lines, "\n");
    }();
    return text;
}

} // namespace skelvane
