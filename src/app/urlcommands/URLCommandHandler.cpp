#include "urlcommands/URLCommandHandler.h"

#include "debug/Log.h"
#include "urlcommands/URLCommand.h"

namespace skelvane {

URLCommandHandler::URLCommandHandler(std::function<bool()> accepting, QObject* parent)
    : QObject(parent), m_accepting(std::move(accepting)) {}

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
            Q_EMIT showRequested();
            break;
        case Kind::hide:
            Q_EMIT hideRequested();
            break;
        case Kind::speedTest:
            Q_EMIT speedTestRequested();
            break;
        case Kind::report:
            Q_EMIT reportRequested();
            break;
        case Kind::settings:
            if (command.unknownTab) {
                say(": unknown settings tab");
            }
            Q_EMIT settingsRequested(command.tab);
            break;
        }
    }
}

} // namespace skelvane
