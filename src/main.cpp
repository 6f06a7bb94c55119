#include "Log.h"
#include "cli/CommandLineActions.h"
#include "cli/LaunchOptions.h"
#include "settings/AppSettings.h"

#include <iostream>

int main(int argc, char** argv) {
    using namespace skelvane;

    SettingsStore store(SettingsStore::defaultFolder(),
                        [](const std::string& line) { std::cerr << line << '\n'; });
    AppSettings settings(store);
    settings.registerDefaults();

    const auto parsed = LaunchOptions::parse(std::vector<std::string>(argv + 1, argv + argc),
                                             LaunchOptions::fromEnvironment());
    std::cout << parsed.output << std::flush;
    std::cerr << parsed.error << std::flush;

    switch (parsed.outcome) {
    case ParsedCommandLine::Outcome::endEarly:
        return 0;
    case ParsedCommandLine::Outcome::runActions: {
        CommandOutput output(std::cout, std::cerr);
        return CommandLineActions(settings, output).run(parsed.actions);
    }
    case ParsedCommandLine::Outcome::launch:
        Log::setEnabled(parsed.options.debugLogging);
        std::cerr << "skelvane: the tray program is not built yet; see --help for the "
                     "command-line actions\n";
        return 1;
    }
    return 1;
}
