/*
 * Condenses one check cycle's sample into the figures the panel shows, leaving a figure absent
 * when its source is.
 */
#include "panel/LiveReading.h"

#include "model/LatencyStats.h"

namespace skelvane {

LiveReading LiveReading::fromSample(const std::optional<CycleSample>& sample,
                                    std::optional<CycleState> state) {
    LiveReading reading;
    reading.state = state;
    // Set before the early return, because the member's default is true and a missing sample must
    // give false.
    reading.routerChecked = sample && sample->gateway;
    if (!sample) {
        return reading;
    }
    reading.suppression = sample->suppression;
    if (sample->gateway) {
        reading.routerMs = LatencyStats::median(sample->gateway->rttsMs);
    }
    reading.internetMs = LatencyStats::median(sample->internetRTTs());
    // Echoes are pooled over the targets: 3 of 3 and 0 of 1 answered make 1 lost of 4, not the
    // mean of two rates.
    std::int64_t sent = 0;
    std::int64_t received = 0;
    for (const auto& target : sample->targets) {
        sent += target.stats.sent;
        received += target.stats.received;
    }
    reading.internetLoss = LatencyStats::loss(sent, received);
    reading.httpsOnly = sample->httpOK.value_or(false) && !sample->anyTargetAnswered();
    return reading;
}

} // namespace skelvane
