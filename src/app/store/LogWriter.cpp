#include "store/LogWriter.h"

#include "debug/Log.h"
#include "store/SqliteDatabase.h"
#include "store/StoreTexts.h"

#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace skelvane {
LogWriter::LogWriter(LogStore& store, std::size_t maxWaiting, std::chrono::milliseconds hangAfter,
                     QObject* parent)
    : QObject(parent), m_store(store), m_maxWaiting(maxWaiting), m_hangAfter(hangAfter) {
    m_hangWatch.setSingleShot(true);
    connect(&m_hangWatch, &QTimer::timeout, this, [this] {
        std::unique_lock lock(m_mutex);
        const bool waiting = m_run < m_queued;
        lock.unlock();
        if (!waiting) {
            return;
        }
        // A statement that still steps is slow work on a disk that answers (again): watched
        // again from its last step. One that hangs is watched on, for a step to come.
        const auto quiet = std::chrono::steady_clock::now().time_since_epoch() -
                           std::chrono::steady_clock::duration(m_lastStep.load());
        const bool stepping = quiet < m_hangAfter;
        setHanging(!stepping);
        m_hangWatch.start(stepping
                              ? std::chrono::ceil<std::chrono::milliseconds>(m_hangAfter - quiet)
                              : m_hangAfter);
    });
}

LogWriter::~LogWriter() {
    quit({}, false);
}

std::uint64_t LogWriter::post(LogWrites unit, bool waitForLock) {
    const std::uint64_t ticket = ++m_lastTicket;
    queue(Entry{ticket, std::move(unit), waitForLock, {}});
    return ticket;
}

void LogWriter::run(std::function<void(LogStore&)> job) {
    queue(Entry{0, {}, false, [this, job = std::move(job)] { job(m_store); }});
}

void LogWriter::runInSteps(std::function<bool(LogStore&)> step) {
    queue(Entry{0, {}, false, [this, step = std::move(step)]() mutable {
                    if (!step(m_store) && !m_quitting) {
                        runInSteps(std::move(step));
                    }
                }});
}

void LogWriter::afterQueued(std::function<void()> then) {
    // Moved on: what `then` holds goes on the owner's thread, as deliver promises.
    queue(Entry{0, {}, false, [this, then = std::move(then)]() mutable {
                    m_thread.deliver(std::move(then));
                }});
}

void LogWriter::queue(Entry entry) {
    std::lock_guard lock(m_mutex);
    // An empty unit only has the store try again what waits: no rows to count or give up.
    if (entry.ticket != 0 && !entry.unit.empty()) {
        ++m_queuedUnits;
    }
    m_entries.push_back(std::move(entry));
    ++m_queued;
    keepToLimit();
    // One job on the thread works through every entry: the thread's own queue stays short.
    if (!std::exchange(m_draining, true)) {
        m_thread.start([this] { drain(); });
    }
    // An entry queued by a step on the store thread is watched from the step's answer on.
    if (QThread::currentThread() == thread() && !m_hangWatch.isActive()) {
        m_hangWatch.start(m_hangAfter);
    }
}

void LogWriter::keepToLimit() {
    // The units of a write that waits on the disk cannot be given up, and count. Those the store
    // keeps between writes are older than the queued ones: it gives them up first, once the
    // queued ones reach it.
    const std::size_t writing = m_submitting ? m_storeWaiting : 0;
    while (m_queuedUnits > 0 && writing + m_queuedUnits > m_maxWaiting) {
        const auto oldest =
            std::find_if(m_entries.begin(), m_entries.end(), [](const Entry& entry) {
                return entry.ticket != 0 && !entry.unit.empty();
            });
        LogStore::Backlog backlog;
        oldest->unit.addKeys(backlog.givenUp);
        const std::uint64_t ticket = oldest->ticket;
        m_entries.erase(oldest);
        --m_queuedUnits;
        ++m_givenUp;
        ++m_run;
        backlog.waiting = m_storeWaiting + m_queuedUnits;
        backlog.dropped = m_storeDropped + m_givenUp;
        backlog.error = "a write waits on the disk; gave up the oldest queued unit";
        backlog.errorInWords = StoreTexts::diskError;
        Log::debug([&] {
            return "log writer: the log took no rows for too long; gave up the oldest queued "
                   "cycle's rows (" +
                   std::to_string(m_givenUp) + " cycles given up here in all)";
        });
        m_thread.deliver([this, ticket, backlog = std::move(backlog)] {
            Q_EMIT unitGivenUp(ticket, backlog.errorInWords);
            Q_EMIT submitted(ticket, backlog);
        });
    }
}

void LogWriter::drain() {
    SqliteDatabase::markProgressIn(&m_lastStep);
    for (;;) {
        Entry entry;
        {
            std::lock_guard lock(m_mutex);
            if (m_entries.empty()) {
                m_draining = false;
                SqliteDatabase::markProgressIn(nullptr);
                return;
            }
            entry = std::move(m_entries.front());
            m_entries.pop_front();
            if (entry.ticket != 0) {
                m_submitting = true;
                if (!entry.unit.empty()) {
                    --m_queuedUnits;
                    ++m_storeWaiting;
                }
            }
        }
        if (entry.ticket != 0) {
            submit(entry);
        } else {
            try {
                entry.job();
            } catch (const std::exception& error) {
                Log::debug(
                    [&] { return std::string("log writer: a job failed: ") + error.what(); });
            }
        }
        {
            std::lock_guard lock(m_mutex);
            ++m_run;
        }
        m_ran.notify_all();
        m_thread.deliver([this] { answered(); });
    }
}

void LogWriter::submit(Entry& entry) {
    if (!entry.unit.empty()) {
        m_storeTickets.push_back(entry.ticket);
    }
    LogStore::Backlog backlog = m_store.submit(std::move(entry.unit), entry.waitForLock);
    std::uint64_t droppedNow = 0;
    {
        std::lock_guard lock(m_mutex);
        droppedNow = backlog.dropped - m_storeDropped;
        m_submitting = false;
        m_storeWaiting = backlog.waiting;
        m_storeDropped = backlog.dropped;
        backlog.dropped += m_givenUp;
    }
    // The store gives up its oldest units first, then writes all the others or none.
    std::vector<std::uint64_t> givenUp;
    for (; droppedNow > 0 && !m_storeTickets.empty(); --droppedNow) {
        givenUp.push_back(m_storeTickets.front());
        m_storeTickets.pop_front();
    }
    if (backlog.waiting == 0) {
        m_storeTickets.clear();
    }
    if (!backlog.errorInWords.empty()) {
        m_waitedBecause = backlog.errorInWords;
    }
    m_thread.deliver([this, ticket = entry.ticket, backlog = std::move(backlog),
                      givenUp = std::move(givenUp), why = m_waitedBecause] {
        for (const std::uint64_t lost : givenUp) {
            Q_EMIT unitGivenUp(lost, why);
        }
        Q_EMIT submitted(ticket, backlog);
    });
}

void LogWriter::answered() {
    std::unique_lock lock(m_mutex);
    const bool waiting = m_run < m_queued;
    lock.unlock();
    if (waiting) {
        m_hangWatch.start(m_hangAfter);
    } else {
        m_hangWatch.stop();
    }
    setHanging(false);
}

void LogWriter::setHanging(bool hanging) {
    if (hanging == m_hanging) {
        return;
    }
    m_hanging = hanging;
    Log::debug([&] {
        return hanging ? "log writer: the store thread made no progress for " +
                             std::to_string(m_hangAfter.count()) + " ms"
                       : std::string("log writer: the store thread answers again");
    });
    Q_EMIT hangingChanged(hanging);
}

bool LogWriter::finish(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    const std::uint64_t until = m_queued;
    return m_ran.wait_for(lock, limit, [&] { return m_run >= until; });
}

void LogWriter::quit(const std::vector<QuitPart>& others) {
    quit(others, true);
}

void LogWriter::quit(const std::vector<QuitPart>& others, bool unwrittenFail) {
    m_quitting = true;
    const auto now = std::chrono::steady_clock::now();
    if (!m_quitDeadline) {
        m_quitDeadline = now + quitLimit;
    }
    const auto left = [this] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(*m_quitDeadline - std::chrono::steady_clock::now(), {}));
    };
    const bool finished = finish(left());
    std::size_t units = 0;
    {
        std::lock_guard lock(m_mutex);
        units = m_storeWaiting + m_queuedUnits;
    }
    bool givenUp = !finished || (units > 0 && unwrittenFail);
    if (!finished) {
        sayGivenUp(units, "the log took too long at quit");
    } else if (givenUp) {
        sayGivenUp(units, "the log did not take the last rows at quit");
    }
    // Every part is asked, also once the limit passed: each one that did not finish is told,
    // and none that did.
    for (const QuitPart& part : others) {
        if (!part.finish(left())) {
            Log::debug([&] { return part.givenUp; });
            givenUp = true;
        }
    }
    if (givenUp) {
        endAtQuit();
    }
}

void LogWriter::sayGivenUp(std::size_t units, const char* why) {
    Log::debug([&] {
        return "log writer: " + std::string(why) + "; " + std::to_string(units) +
               " units of rows not written are given up";
    });
}

void LogWriter::endAtQuit() {
    // Only what this process wrote and did not hand over yet; the debug log is written unbuffered.
    std::cout.flush();
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace skelvane
