#pragma once

#include "cli/ActionRequest.h"
#include "cli/CommandOutput.h"
#include "debug/AppEnvironment.h"
#include "report/PDFPrinting.h"

#include <functional>
#include <vector>

namespace skelvane {

class AppSettings;

// Runs the command-line actions in order, one function per action, and stops at the first that
// fails. Every action returns its exit status: 0 done, 1 failed, 2 a setting refused.
class CommandLineActions {
public:
    CommandLineActions(AppSettings& settings, CommandOutput& output,
                       const AppEnvironment& environment);

    // The status of the last action that ran.
    int run(const std::vector<ActionRequest>& actions);

    // How --report prints a PDF; asked only when one is written.
    std::function<PDFPrinting()> pdfPrinting = &PDFPrinting::standard;

    int settingsDump();
    int set(const std::string& key, const std::string& value);

private:
    int runOne(const ActionRequest& action);

    AppSettings& m_settings;
    CommandOutput& m_output;
    const AppEnvironment& m_environment;
};

} // namespace skelvane
