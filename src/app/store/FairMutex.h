#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace skelvane {

// A mutex that hands itself over in the order it was asked for. A plain mutex lets a thread that
// unlocks and at once locks again (the roll-up, chunk after chunk) starve the others; with this
// one a cycle's write waits for one chunk at most.
class FairMutex {
public:
    void lock() {
        std::unique_lock guard(m_mutex);
        const std::uint64_t ticket = m_next++;
        m_turn.wait(guard, [&] { return m_serving == ticket; });
    }

    void unlock() {
        {
            std::lock_guard guard(m_mutex);
            ++m_serving;
        }
        m_turn.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_turn;
    std::uint64_t m_next = 0;
    std::uint64_t m_serving = 0;
};

} // namespace skelvane
