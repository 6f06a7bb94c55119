#pragma once

#include "model/Instant.h"
#include "threads/WorkerThread.h"

#include <QTimer>

#include <functional>

namespace skelvane {

class LogStore;

// Folds samples older than 30 days into per-minute rows: one pass at once, then one every six
// hours, each on a worker thread. Destroy it before the store: it waits for a running pass.
class RollUpSchedule {
public:
    static constexpr double every = 21'600; // seconds

    RollUpSchedule(LogStore& store, std::function<Instant()> clock);

private:
    void pass();

    LogStore& m_store;
    std::function<Instant()> m_clock;
    QTimer m_timer;
    WorkerThread m_worker;
};

} // namespace skelvane
