#include "store/RollUpSchedule.h"

#include "debug/Log.h"
#include "records/SampleRollup.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"

#include <chrono>

namespace skelvane {

RollUpSchedule::RollUpSchedule(LogWriter& writer, std::function<Instant()> clock)
    : m_writer(writer), m_clock(std::move(clock)) {
    pass();
    m_timer.setInterval(std::chrono::milliseconds(static_cast<long long>(every * 1000)));
    QObject::connect(&m_timer, &QTimer::timeout, [this] { pass(); });
    m_timer.start();
}

void RollUpSchedule::pass() {
    const Instant cutoff = m_clock() - SampleRollup::keepFullDetail;
    // In the one write queue, a day at a time: a pass never meets a monitoring write half-way,
    // and a cycle's rows wait for one day's roll-up at most.
    m_writer.runInSteps([cutoff, folded = std::int64_t{0}](LogStore& store) mutable {
        try {
            if (!store.rollUpStep(cutoff, folded)) {
                return false;
            }
            if (folded > 0) {
                Log::debug([&] {
                    return "roll-up: " + std::to_string(folded) +
                           " sample rows folded into per-minute rows";
                });
            }
        } catch (const std::exception& error) {
            Log::debug([&] { return std::string("roll-up failed: ") + error.what(); });
        }
        return true;
    });
}

} // namespace skelvane
