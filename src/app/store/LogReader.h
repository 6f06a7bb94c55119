#pragma once

#include "debug/Log.h"
#include "store/LogStore.h"
#include "threads/WorkerThread.h"

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace skelvane {

// The views' reads of the log, run one after another on a reader thread of its own: even a read
// takes SQLite's locks and writes its shared-memory index, so a frozen or hung disk holds up the
// thread that reads, and that must never be the main thread (no cycle, click or drawing would
// happen meanwhile). Lives on the thread that made it (the main thread), which receives the
// answers; a view shows what it has until its answer comes. Destroying it waits for the read
// that runs; reads not started and answers not delivered are dropped.
class LogReader final {
public:
    explicit LogReader(const LogStore& store) : m_store(store) {}

    // Runs `read(store)` on the reader thread and hands its result to `answer` on the owner's
    // thread, unless the reader is gone by then. The read sees every write the store finished
    // before it was asked (LogWriter::afterQueued, then ask). A read that throws answers an empty
    // (value-initialised) result.
    template <typename Read, typename Answer> void ask(Read read, Answer answer) {
        using Result = std::invoke_result_t<Read&, const LogStore&>;
        m_thread.run(
            [&store = m_store, read = std::move(read)]() -> Result {
                try {
                    return read(store);
                } catch (const std::exception& error) {
                    Log::debug([&] { return std::string("log read failed: ") + error.what(); });
                    return {};
                }
            },
            std::move(answer));
    }

private:
    const LogStore& m_store;
    WorkerThread m_thread; // last: joined before the rest goes
};

} // namespace skelvane
