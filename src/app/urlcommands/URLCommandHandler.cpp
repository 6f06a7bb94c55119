#include "urlcommands/URLCommandHandler.h"

#include "debug/Log.h"
#include "urlcommands/URLCommand.h"

namespace skelvane {

URLCommandHandler::URLCommandHandler(std::function<bool()> accepting, Actions actions)
    : m_accepting(std::move(accepting)), m_actions(std::move(actions)) {}

void URLCommandHandler::open(const std::vector<std::string>& urls) {
    // Decided with the setting as it is now; a refused URL is not kept for later.
    if (!m_accepting()) {
        Log::debug([] { return std::string("url ignored: allowURLCommands is off"); });
        return;
    }
    if (m_launched) {
        handle(urls);
    } else {
        m_pending.insert(m_pending.end(), urls.begin(), urls.end());
    }
}

void URLCommandHandler::launchFinished() {
    m_launched = true;
    std::vector<std::string> pending;
    pending.swap(m_pending);
    if (!pending.empty()) {
        handle(pending);
    }
}

void URLCommandHandler::handle(const std::vector<std::string>& urls) {
    using Kind = URLCommand::Kind;
    for (const std::string& url : urls) {
        const URLCommand command = URLCommand::parse(url);
        const auto say = [&url](const char* what) {
            Log::debug([&] { return "url " + URLCommand::loggable(url) + what; });
        };
        switch (command.kind) {
        case Kind::notOurs:
            break;
        case Kind::unknown:
            say(": unknown command");
            break;
        case Kind::show:
            m_actions.show();
            break;
        case Kind::hide:
            m_actions.hide();
            break;
        case Kind::speedTest:
            m_actions.speedTest();
            break;
        case Kind::report:
            m_actions.report();
            break;
        case Kind::settings:
            if (command.unknownTab) {
                say(": unknown settings tab");
            }
            m_actions.settings(command.tab);
            break;
        }
    }
}

} // namespace skelvane
