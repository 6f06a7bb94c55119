#pragma once

#include <functional>

namespace skelvane {

// Runs one callback after a delay on the main thread's event loop. One pending callback at a
// time: scheduling again replaces it. Tests pass a fake that fires on demand.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    virtual void schedule(double seconds, std::function<void()> fire) = 0;
    // Drops the pending callback, if any; it will not run.
    virtual void cancel() = 0;
};

} // namespace skelvane
