#pragma once

#include "store/LogStore.h"
#include "store/LogWrites.h"
#include "threads/WorkerThread.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace skelvane {

// The log's one serial write queue: units and other write jobs (the roll-up) run in the order
// they were posted, on a store thread of its own, so the thread that posts them never waits on
// the log or the disk under it. Lives on the thread that made it (the main thread), which
// receives the outcomes. Quitting waits a while for what was posted (see quit).
class LogWriter final : public QObject {
    Q_OBJECT

public:
    // How long quitting waits, in all, for what is still queued before it gives that up.
    static constexpr std::chrono::milliseconds quitLimit{10'000};
    // How long the store thread may go without progress (finishing anything, or a step of
    // SQLite's work), while something waits for it, before the writes are said to hang (see
    // hanging).
    static constexpr std::chrono::milliseconds hangLimit{30'000};

    // `maxWaiting`: the units that may wait unwritten, those the store keeps and those queued
    // here behind a write that hangs alike.
    explicit LogWriter(LogStore& store, std::size_t maxWaiting = LogStore::maxWaiting,
                       std::chrono::milliseconds hangAfter = hangLimit, QObject* parent = nullptr);
    // Waits as quit does, unless that was done; units the store keeps unwritten then are
    // dropped without ending the process (only a store thread still held ends it).
    ~LogWriter() override;

    LogStore& store() const { return m_store; }
    // See LogStore::newKey; safe on any thread.
    std::int64_t newKey() { return m_store.newKey(); }

    // Queues the unit for LogStore::submit and returns its ticket at once; `submitted` says
    // how it went. While the store thread waits on the disk, units queue here: beyond
    // `maxWaiting` units, counting those in a write that waits, the oldest queued here is given
    // up (the units in that write cannot be), and `submitted` tells its ticket and keys at once.
    std::uint64_t post(LogWrites unit, bool waitForLock = false);
    // Queues a job that gets the store on the store thread.
    void run(std::function<void(LogStore&)> job);
    // Queues a long job a step at a time: each step is a job of its own, and as long as it
    // returns false (not done) the next is queued behind what was posted meanwhile, so that a
    // unit waits for one step at most. No further step runs once quitting began. Safe on the
    // store thread.
    void runInSteps(std::function<bool(LogStore&)> step);
    // `then` runs on the owner's thread once everything posted so far has gone through the
    // store (unless the writer is gone by then): reads made there see it.
    void afterQueued(std::function<void()> then);
    // Blocks until everything posted so far has run, or the limit passed: true when it has.
    // Outcomes are delivered later, by the event loop.
    bool finish(std::chrono::milliseconds limit);
    // Another part that quit waits for within the same limit (the log's readers, the settings'
    // writes): `finish`, given what is left of the limit, says whether it let go in time; quit
    // says `givenUp` (a whole debug line) when it did not.
    struct QuitPart {
        std::function<bool(std::chrono::milliseconds)> finish;
        std::string givenUp;
    };
    // The one wait at quit: stops long jobs between steps and waits for what was posted, then
    // for each of `others` in turn, until `quitLimit` after the first call. Each part that did
    // not finish in time is said, one line each, whatever became of the others, and the process
    // then ends at once, with status 1: a thread still held (by a disk that does not answer) can
    // be neither joined nor stopped, nor the store closed under it, so no destructor may run.
    // What SQLite committed stays in the log. Units the store still keeps unwritten once
    // everything ran (another program holds the log, the disk is full) are lost, and said, and
    // end the process with status 1 too.
    void quit(const std::vector<QuitPart>& others = {});

    // Something waits for the store thread, which for `hangAfter` finished nothing and did no
    // step of SQLite's work (a long check or copy does): a write waits on a disk that does not
    // answer. False again once it finishes something, or SQLite's work steps again.
    bool hanging() const { return m_hanging; }

Q_SIGNALS:
    // After each posted unit went through the store, in order: its ticket, and what is not in
    // the log yet. A unit given up while queued is told at once, ahead of those before it.
    void submitted(std::uint64_t ticket, const skelvane::LogStore::Backlog& backlog);
    // A posted unit will never reach the log: it was given up, here or by the store, after
    // waiting too long; `why` is why it waited, in words for the user. Told before the
    // `submitted` that follows.
    void unitGivenUp(std::uint64_t ticket, const std::string& why);
    // When `hanging` changes.
    void hangingChanged(bool hanging);

private:
    struct Entry {
        std::uint64_t ticket = 0; // a unit's; 0 for a job
        LogWrites unit;
        bool waitForLock = false;
        std::function<void()> job;
    };

    void queue(Entry entry);
    // Gives up the oldest queued units beyond the limit; m_mutex is held.
    void keepToLimit();
    // Runs the queued entries one after another on the store thread, until none is left.
    void drain();
    void submit(Entry& entry);
    // On the owner's thread: the store thread finished an entry.
    void answered();
    void setHanging(bool hanging);
    // See quit; `unwrittenFail`: units the store keeps unwritten end the process too.
    void quit(const std::vector<QuitPart>& others, bool unwrittenFail);
    // Says why the units still unwritten are given up at quit.
    static void sayGivenUp(std::size_t units, const char* why);
    // Ends the process at quit.
    [[noreturn]] static void endAtQuit();

    LogStore& m_store;
    const std::size_t m_maxWaiting;
    std::uint64_t m_lastTicket = 0;
    std::atomic<bool> m_quitting = false;
    std::optional<std::chrono::steady_clock::time_point> m_quitDeadline;
    std::mutex m_mutex;
    std::condition_variable m_ran;
    // Under m_mutex: what waits for the store thread, and whether it is working through it.
    std::deque<Entry> m_entries;
    bool m_draining = false;
    std::size_t m_queuedUnits = 0;  // units among the entries
    std::size_t m_storeWaiting = 0; // units the store holds unwritten (as it last said, or more)
    bool m_submitting = false;      // the store thread is in a submit
    std::uint64_t m_storeDropped = 0;
    std::uint64_t m_givenUp = 0; // units given up here
    std::uint64_t m_queued = 0;  // entries queued, and run (or given up), so far
    std::uint64_t m_run = 0;
    // On the store thread: the tickets of the units the store keeps unwritten, oldest first,
    // and why the last of them waited.
    std::deque<std::uint64_t> m_storeTickets;
    std::string m_waitedBecause;
    // On the owner's thread: runs while something waits for the store thread, which marks each
    // step of SQLite's work in m_lastStep.
    const std::chrono::milliseconds m_hangAfter;
    QTimer m_hangWatch;
    std::atomic<std::chrono::steady_clock::rep> m_lastStep = 0;
    bool m_hanging = false;
    WorkerThread m_thread; // last: joined before the rest goes
};

} // namespace skelvane
