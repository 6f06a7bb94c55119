#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace skelvane {

// One option the command-line parser answers to. The parser knows no option outside this table,
// and the usage text is made from it, so the help lists exactly what the parser accepts.
struct CommandLineOption {
    enum class Id {
        settingsDump,
        set,
        status,
        otherCopies,
        report,
        seedDemo,
        show,
        hideAfter,
        logLevel,
        help,
    };

    Id id;
    std::string_view name;
    std::string_view shortName;  // empty when the option has none
    std::string_view valueNames; // the values as the usage shows them ("key=value"), or empty
    std::size_t valueCount = 0;  // how many arguments after the option are its values
    std::string_view description;

    // The option as the usage shows it: "--help, -h", "--set key=value".
    std::string usageText() const;
};

// Every option, in the order the usage lists them.
std::span<const CommandLineOption> commandLineOptions();

// The option called `argument` (by its name or short name), or null.
const CommandLineOption* findCommandLineOption(std::string_view argument);

} // namespace skelvane
