#pragma once

#include "model/Instant.h"

#include <QTimer>

#include <functional>

namespace skelvane {

class LogWriter;

// Folds samples older than 30 days into per-minute rows: one pass at once, then one every six
// hours, each on the store thread a day at a time, between the units of cycles; a pass stops
// between days at quit.
class RollUpSchedule {
public:
    static constexpr double every = 21'600; // seconds

    RollUpSchedule(LogWriter& writer, std::function<Instant()> clock);

private:
    void pass();

    LogWriter& m_writer;
    std::function<Instant()> m_clock;
    QTimer m_timer;
};

} // namespace skelvane
