#pragma once

#include "cli/ActionRequest.h"
#include "environment/DebugSwitches.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace skelvane {

struct ParsedCommandLine;

// The options of the tray run, and the command-line parser.
struct LaunchOptions {
    bool showPanelOnLaunch = false;
    std::optional<double> hideAfterSeconds;
    bool debugLogging = false;

    // The starting options: debugLogging is on exactly when SKELVANE_LOG asked for the log.
    static LaunchOptions fromEnvironment(const DebugSwitches& switches);

    // Reads the arguments after the program's path, left to right. Runs nothing: the result says
    // whether to start the tray run, run the actions, or end at once (help, a malformed option).
    static ParsedCommandLine parse(const std::vector<std::string>& arguments, LaunchOptions start);

    // The usage text, without a final line feed: every option the parser answers to, with its
    // description wrapped so that no line is wider than `usageWidth` characters.
    static const std::string& usage();
    static constexpr std::size_t usageWidth = 80;

    bool operator==(const LaunchOptions&) const = default;
};

// What the parser decided.
struct ParsedCommandLine {
    enum class Outcome {
        launch,     // no action: start the tray program with `options`
        runActions, // run `actions` in order and exit with their status
        endEarly,   // write `output` and `error` and exit with `status`
    };

    Outcome outcome = Outcome::launch;
    LaunchOptions options;
    std::vector<ActionRequest> actions;
    std::string output; // for standard output (the usage text and its line feed)
    std::string error;  // for standard error (one line, with its line feed)
    // Of an early end: 0 after the usage, 2 for a malformed option, so that a script calling
    // the program never takes a command that did nothing for one that worked.
    int status = 0;
};

} // namespace skelvane
