/*
 * Keeps the table that both the parser and the help are made from. The parser looks each argument
 * up with findCommandLineOption, then takes as many following arguments as the entry's valueCount
 * says; the usage walks the same table in order and asks each entry for its usageText. The table
 * is constant and lives as long as the program, so the span and the pointers handed out stay
 * valid.
 */
#include "cli/CommandLineOption.h"

#include <algorithm>
#include <array>

namespace skelvane {

namespace {

using Id = CommandLineOption::Id;

// valueNames is only display text and valueCount is what the parser obeys, so the two must be kept
// in step by hand: --report shows three names and takes 3. The parser reads values[0] for --set,
// --hide-after and --log-level, so their count must not drop to 0. A new Id also needs a case in
// the parser's switch.
constexpr std::array options = {
    CommandLineOption{Id::settingsDump, "--settings-dump", "", "", 0,
                      "print settings as JSON and exit"},
    CommandLineOption{Id::set, "--set", "", "key=value", 1,
                      "change one setting and exit (allowURLCommands, "
                      "appearanceTheme=system|light|dark, hasSeenWelcome=false to see the "
                      "welcome again)"},
    CommandLineOption{Id::status, "--status", "", "", 0,
                      "run one live monitoring cycle, print it as JSON and exit"},
    CommandLineOption{Id::otherCopies, "--other-copies", "", "", 0,
                      "print the copies of this app that the desktop's application list knows "
                      "about, and which can take this copy's ICMP access, as JSON and exit"},
    CommandLineOption{Id::report, "--report", "", "<from> <to> <file.pdf|file.csv>", 3,
                      "write the report for a period and exit. Dates are YYYY-MM-DD (from the "
                      "start of <from> to the end of <to>, local time, never past now), full "
                      "ISO 8601, or now. A .csv path gets the incidents, with the hourly "
                      "measurements beside it as \"<name> hourly.csv\". Debug runs read "
                      "SKELVANE_DB when it is set."},
    CommandLineOption{Id::seedDemo, "--seed-demo", "", "<path>", 1,
                      "write 30 days of made-up demo data to a new scratch database (for "
                      "captures; never the real log) and exit"},
    CommandLineOption{Id::show, "--show", "", "", 0, "open the panel right after launch"},
    CommandLineOption{Id::hideAfter, "--hide-after", "", "<sec>", 1,
                      "close the panel that many seconds after it opened"},
    CommandLineOption{Id::logLevel, "--log-level", "", "debug", 1, "log debug messages to stderr"},
    CommandLineOption{Id::help, "--help", "-h", "", 0, "print this help and exit"},
};

} // namespace

std::string CommandLineOption::usageText() const {
    std::string text(name);
    if (!shortName.empty()) {
        text += ", ";
        text += shortName;
    }
    if (!valueNames.empty()) {
        text += ' ';
        text += valueNames;
    }
    return text;
}

std::span<const CommandLineOption> commandLineOptions() {
    return options;
}

const CommandLineOption* findCommandLineOption(std::string_view argument) {
    // The match is exact and case-sensitive, so "--set=key=value" finds nothing. The check for an
    // empty short name keeps an empty argument from matching the first option that has none.
    const auto found = std::ranges::find_if(options, [&](const CommandLineOption& option) {
        return argument == option.name ||
               (!option.shortName.empty() && argument == option.shortName);
    });
    return found == options.end() ? nullptr : &*found;
}

} // namespace skelvane
