#include "store/LogWriter.h"

#include "debug/Log.h"

#include <exception>
#include <utility>

namespace skelvane {

LogWriter::LogWriter(LogStore& store, QObject* parent) : QObject(parent), m_store(store) {}

LogWriter::~LogWriter() {
    if (!finish(quitLimit)) {
        Log::debug([] {
            return "log writer: the log took too long at quit; rows still queued "
                   "are given up";
        });
    }
}

std::uint64_t LogWriter::post(LogWrites unit, bool waitForLock) {
    const std::uint64_t ticket = ++m_lastTicket;
    queue([this, ticket, waitForLock, unit = std::move(unit)]() mutable {
        LogStore::Backlog backlog = m_store.submit(std::move(unit), waitForLock);
        m_thread.deliver(
            [this, ticket, backlog = std::move(backlog)] { Q_EMIT submitted(ticket, backlog); });
    });
    return ticket;
}

void LogWriter::run(std::function<void(LogStore&)> job) {
    queue([this, job = std::move(job)] { job(m_store); });
}

void LogWriter::afterQueued(std::function<void()> then) {
    queue([this, then = std::move(then)] { m_thread.deliver(then); });
}

void LogWriter::queue(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        ++m_queued;
    }
    m_thread.start([this, job = std::move(job)] {
        try {
            job();
        } catch (const std::exception& error) {
            Log::debug([&] { return std::string("log writer: a job failed: ") + error.what(); });
        }
        {
            std::lock_guard lock(m_mutex);
            ++m_run;
        }
        m_ran.notify_all();
    });
}

bool LogWriter::finish(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    const std::uint64_t until = m_queued;
    return m_ran.wait_for(lock, limit, [&] { return m_run >= until; });
}

} // namespace skelvane
