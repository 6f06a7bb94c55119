/*
 * Takes URLs from open events to signals in stages: m_pending holds raw URLs until
 * launchFinished(), handle() parses a batch and thins out its show and hide commands on the way
 * into m_queue, and carryOutSome() empties that queue in slices, called through the event loop.
 * m_turnScheduled keeps at most one such call outstanding. Until launchFinished() is called,
 * accepted URLs stay pending.
 */
#include "urlcommands/URLCommandHandler.h"

#include "debug/Log.h"

#include <algorithm>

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
    // All events kept during launch become one batch, so of their shows and hides together only
    // the last survives. Whether URLs are accepted is not asked again.
    pending.swap(m_pending);
    if (!pending.empty()) {
        handle(pending);
    }
}

void URLCommandHandler::handle(const std::vector<std::string>& urls) {
    using Kind = URLCommand::Kind;
    std::vector<Queued> batch;
    batch.reserve(urls.size());
    for (const std::string& url : urls) {
        batch.push_back({url, URLCommand::parse(url)});
    }
    const auto isShowOrHide = [](const Queued& q) {
        return q.command.kind == Kind::show || q.command.kind == Kind::hide;
    };
    // Only the last show or hide decides where the panel ends up.
    const auto last = std::find_if(batch.rbegin(), batch.rend(), isShowOrHide);
    // The kept command is known by its address, which holds because batch is not resized below.
    // For show, settings, hide, show, the queue gets settings and the final show, and dropped ends
    // at 2.
    const Queued* kept = last == batch.rend() ? nullptr : &*last;
    std::size_t dropped = 0;
    for (Queued& queued : batch) {
        if (isShowOrHide(queued) && &queued != kept) {
            ++dropped;
        } else {
            m_queue.push_back(std::move(queued));
        }
    }
    if (dropped > 0) {
        Log::debug([dropped] {
            return "url: " + std::to_string(dropped) +
                   " show or hide commands dropped, only the last is carried out";
        });
    }
    scheduleTurn();
}

void URLCommandHandler::scheduleTurn() {
    if (!m_turnScheduled && !m_queue.empty()) {
        m_turnScheduled = true;
        QMetaObject::invokeMethod(
            this, [this] { carryOutSome(); }, Qt::QueuedConnection);
    }
}

void URLCommandHandler::carryOutSome() {
    // Cleared first, so that the call at the end can schedule another turn: 20 queued URLs go in
    // turns of 8, 8 and 4.
    m_turnScheduled = false;
    for (std::size_t n = 0; n < urlsPerTurn && !m_queue.empty(); ++n) {
        // Taken off the queue before its signal goes out, so a slot that calls open() can append
        // to m_queue without disturbing the command in hand.
        const Queued next = std::move(m_queue.front());
        m_queue.pop_front();
        carryOut(next);
    }
    scheduleTurn();
}

void URLCommandHandler::carryOut(const Queued& queued) {
    using Kind = URLCommand::Kind;
    const URLCommand& command = queued.command;
    const auto say = [&queued](const char* what) {
        Log::debug([&] { return "url " + URLCommand::loggable(queued.url) + what; });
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

} // namespace skelvane
