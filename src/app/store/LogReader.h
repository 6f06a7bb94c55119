#pragma once

#include "debug/Log.h"
#include "store/LogStore.h"
#include "threads/WorkerThread.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

namespace skelvane {

// The views' reads of the log, run one after another on a reader thread of its own: even a read
// takes SQLite's locks and writes its shared-memory index, so a frozen or hung disk holds up the
// thread that reads, and that must never be the main thread (no cycle, click or drawing would
// happen meanwhile). Lives on the thread that made it (the main thread), which receives the
// answers; a view shows what it has until its answer comes. Destroying it waits for the read
// that runs (quit waits for it within its limit first, see finish); reads not started and
// answers not delivered are dropped.
class LogReader final {
public:
    explicit LogReader(const LogStore& store) : m_store(store) {}

    // Runs `read(store)` on the reader thread and hands its result to `answer` on the owner's
    // thread, unless the reader is gone by then. The read sees every write the store committed
    // before it was asked (LogWriter::afterQueued, then ask: the units posted before, unless
    // they wait in memory for the log). A read that throws answers an empty (value-initialised)
    // result.
    template <typename Read, typename Answer> void ask(Read read, Answer answer) {
        using Result = std::invoke_result_t<Read&, const LogStore&>;
        {
            std::lock_guard lock(m_mutex);
            ++m_unanswered;
        }
        m_thread.run(
            [this, read = std::move(read)]() -> Result {
                const Answered answered(*this);
                try {
                    return read(m_store);
                } catch (const std::exception& error) {
                    Log::debug([&] { return std::string("log read failed: ") + error.what(); });
                    return {};
                }
            },
            std::move(answer));
    }

    // Blocks until every read asked so far has run, or the limit passed: true when they have.
    bool finish(std::chrono::milliseconds limit) {
        std::unique_lock lock(m_mutex);
        return m_ran.wait_for(lock, limit, [this] { return m_unanswered == 0; });
    }

private:
    // Counts a read as run when it goes, however it ends.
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
    std::mutex m_mutex;
    std::condition_variable m_ran;
    std::size_t m_unanswered = 0; // reads asked and not run yet
    WorkerThread m_thread;        // last: joined before the rest goes
};

} // namespace skelvane
