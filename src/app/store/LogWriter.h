#pragma once

#include "store/LogStore.h"
#include "store/LogWrites.h"
#include "threads/WorkerThread.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace skelvane {

// The log's one serial write queue: units and other write jobs (the roll-up) run in the order
// they were posted, on a store thread of its own, so the thread that posts them never waits on
// the log or the disk under it. Lives on the thread that made it (the main thread), which
// receives the outcomes. Destroying it waits a while for what was posted (see finish).
class LogWriter final : public QObject {
    Q_OBJECT

public:
    // How long the destructor waits for what is still queued before it gives that up.
    static constexpr std::chrono::milliseconds quitLimit{10'000};

    explicit LogWriter(LogStore& store, QObject* parent = nullptr);
    ~LogWriter() override;

    LogStore& store() const { return m_store; }
    // See LogStore::newKey; safe on any thread.
    std::int64_t newKey() { return m_store.newKey(); }

    // Queues the unit for LogStore::submit and returns its ticket at once; `submitted` says
    // how it went.
    std::uint64_t post(LogWrites unit, bool waitForLock = false);
    // Queues a job that gets the store on the store thread.
    void run(std::function<void(LogStore&)> job);
    // `then` runs on the owner's thread once everything posted so far has gone through the
    // store (unless the writer is gone by then): reads made there see it.
    void afterQueued(std::function<void()> then);
    // Blocks until everything posted so far has run, or the limit passed: true when it has.
    // Outcomes are delivered later, by the event loop.
    bool finish(std::chrono::milliseconds limit);

Q_SIGNALS:
    // After each posted unit went through the store, in order: its ticket, and what is not in
    // the log yet.
    void submitted(std::uint64_t ticket, const skelvane::LogStore::Backlog& backlog);

private:
    void queue(std::function<void()> job);

    LogStore& m_store;
    std::uint64_t m_lastTicket = 0;
    std::mutex m_mutex;
    std::condition_variable m_ran;
    std::uint64_t m_queued = 0; // jobs queued, and run, so far
    std::uint64_t m_run = 0;
    WorkerThread m_thread; // last: joined before the counters go
};

} // namespace skelvane
