#pragma once

#include "debug/Log.h"
#include "store/LogStore.h"
#include "threads/WorkerThread.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace skelvane {

// The reads of the log asked from the main thread (the views', an export's), run one after
// another on a reader thread of its own: even a read takes SQLite's locks and writes its
// shared-memory index, so a frozen or hung disk holds up the thread that reads, and that must
// never be the main thread (no cycle, click or drawing would happen meanwhile). Lives on the
// thread that made it (the main thread), which receives the answers; a view shows what it has
// until its answer comes. Destroying it waits for the read that runs (quit waits for it within
// its limit first, see finish); reads not started and answers not delivered are dropped.
class LogReader final {
public:
    // How long a read asked while the launch still opens the log (see LogStore::openLater)
    // waits for the opening before it fails: well within quit's wait, which waits for the read
    // that runs.
    static constexpr std::chrono::milliseconds openingLimit{5000};

    explicit LogReader(const LogStore& store, std::chrono::milliseconds opening = openingLimit)
        : m_store(store), m_openingLimit(opening) {}

    // Runs `read(store)` on the reader thread and hands its result to `answer` on the owner's
    // thread, unless the reader is gone by then. The read sees every write the store committed
    // before it was asked (LogWriter::afterQueued, then ask: the units posted before, unless
    // they wait in memory for the log), and waits for the log's opening up to the opening limit.
    // A read that throws answers an empty (value-initialised) result.
    template <typename Read, typename Answer> void ask(Read read, Answer answer) {
        {
            std::lock_guard lock(m_mutex);
            ++m_unanswered;
        }
        m_thread.start([this, read = std::optional<Read>(std::move(read)),
                        answer = std::move(answer)]() mutable {
            const Answered answered(*this); // last to go: once the answer is queued
            auto result = readNow(*read);
            read.reset();
            m_thread.deliver([answer = std::move(answer), result = std::move(result)]() mutable {
                answer(std::move(result));
            });
        });
    }

    // Blocks until every read asked so far has run and its answer is queued for the owner's
    // thread, or the limit passed: true when they have. The owner's event loop then delivers
    // each answer as its next events (destroying the reader drops them).
    bool finish(std::chrono::milliseconds limit) {
        std::unique_lock lock(m_mutex);
        return m_ran.wait_for(lock, limit, [this] { return m_unanswered == 0; });
    }

private:
    template <typename Read>
    auto readNow(Read& read) -> std::invoke_result_t<Read&, const LogStore&> {
        // The opening may still be under way on the store thread: a read waits for it here, so
        // that neither the owner's thread waits nor the first reads after a launch fail.
        m_store.waitUntilOpen(m_openingLimit);
        try {
            return read(m_store);
        } catch (const std::exception& error) {
            Log::debug([&] { return std::string("log read failed: ") + error.what(); });
            return {};
        }
    }

    // Counts a read as answered when it goes, however it ends.
    struct Answered {
        LogReader& reader;
        explicit Answered(LogReader& owner) : reader(owner) {}
        Answered(const Answered&) = delete;
        Answered& operator=(const Answered&) = delete;
        ~Answered() {
            {
                std::lock_guard lock(reader.m_mutex);
                --reader.m_unanswered;
            }
            reader.m_ran.notify_all();
        }
    };

    const LogStore& m_store;
    const std::chrono::milliseconds m_openingLimit;
    std::mutex m_mutex;
    std::condition_variable m_ran;
    std::size_t m_unanswered = 0; // reads asked whose answer is not queued yet
    WorkerThread m_thread;        // last: joined before the rest goes
};

} // namespace skelvane
