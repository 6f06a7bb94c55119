/*
 * Runs the actions named on the command line and turns their outcome into the process's exit
 * status. Each request is dispatched by its kind, either to a free function for that action or to
 * the two settings methods here. Zero means success, and the first other status ends the run.
 */
#include "cli/CommandLineActions.h"

#include "cli/LiveStatusAction.h"
#include "cli/OtherCopiesAction.h"
#include "cli/ReportAction.h"
#include "cli/SeedDemoAction.h"
#include "platform/SystemClock.h"
#include "settings/AppSettings.h"

#include <stdexcept>

namespace skelvane {

CommandLineActions::CommandLineActions(AppSettings& settings, CommandOutput& output,
                                       const AppEnvironment& environment)
    : m_settings(settings), m_output(output), m_environment(environment) {}

// Actions done before a failure stay done, and an empty list returns 0.
int CommandLineActions::run(const std::vector<ActionRequest>& actions) {
    int status = 0;
    for (const auto& action : actions) {
        status = runOne(action);
        if (status != 0) {
            break;
        }
    }
    return status;
}

int CommandLineActions::runOne(const ActionRequest& action) {
    // Values are read with at(), so a request with too few of them throws std::out_of_range
    // instead of reading past the end.
    const auto& v = action.values;
    switch (action.kind) {
    case ActionRequest::Kind::settingsDump:
        return settingsDump();
    case ActionRequest::Kind::set:
        return set(v.at(0), v.at(1));
    case ActionRequest::Kind::status:
        return liveStatus(m_output);
    case ActionRequest::Kind::otherCopies:
        return otherCopies(m_output, m_environment);
    case ActionRequest::Kind::report:
        return writeReport(m_output, m_settings, m_environment, pdfPrinting(), v.at(0), v.at(1),
                           v.at(2), systemNow());
    case ActionRequest::Kind::seedDemo:
        return seedDemo(m_output, v.at(0), systemNow(), m_environment.paths);
    }
    // Reached only if the kind matches none of the cases.
    return 1;
}

int CommandLineActions::settingsDump() {
    const nlohmann::json settings = m_settings.snapshot();
    // The defaults would pass for the user's settings.
    if (m_settings.defaults().readProblem()) {
        return m_output.fail("the settings cannot be read, so none are printed", 1);
    }
    return m_output.printJSON(settings);
}

// Status 2 means apply turned the key or value down with a message, and 1 means saving threw.
// Exceptions not derived from std::runtime_error pass through to the caller.
int CommandLineActions::set(const std::string& key, const std::string& value) {
    try {
        if (const auto message = m_settings.apply(key, value)) {
            return m_output.fail(*message, 2);
        }
    } catch (const std::runtime_error& error) {
        // A setting that did not reach the disk is a failure, never a silent success.
        return m_output.fail(std::string("could not save the setting: ") + error.what(), 1);
    }
    return 0;
}

} // namespace skelvane
