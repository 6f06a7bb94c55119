// Latency, loss and special cycle counts: over the whole period and per clock hour.

#include "model/LatencyStats.h"
#include "report/ReportModel.h"

#include <algorithm>

namespace skelvane {

ReportModel::Measurements ReportModel::measure(std::span<const StoredSample> samples) {
    Measurements m;
    std::vector<double> internet;
    std::vector<double> router;
    std::int64_t sent = 0;
    std::int64_t received = 0;
    for (const StoredSample& s : samples) {
        m.cycles += s.cycles;
        if (s.state == CycleState::dnsFailure) {
            m.dnsFailureCycles += s.cycles;
        }
        // Only cycles that reached the internet say how it behaved while up; a speed test's own
        // traffic would spoil their round trips and loss.
        const bool reachable = s.state == CycleState::ok || s.state == CycleState::degraded;
        if (!reachable) {
            continue;
        }
        if (s.duringSpeedTest) {
            m.speedTestCycles += s.cycles;
            continue;
        }
        if (s.routerRTTMs) {
            router.push_back(*s.routerRTTMs);
        }
        if (s.internetSent > 0 && s.internetReceived == 0) {
            // Reachable, yet every echo went unanswered: the targets or the path drop pings.
            m.icmpBlockedCycles += s.cycles;
        }
        if (s.internetReceived > 0) {
            if (s.internetRTTMs) {
                internet.push_back(*s.internetRTTMs);
            }
            sent += s.internetSent;
            received += s.internetReceived;
        }
    }
    m.internetMedianMs = LatencyStats::median(internet);
    m.internetP95Ms = LatencyStats::percentile(std::move(internet), 95);
    m.routerMedianMs = LatencyStats::median(std::move(router));
    m.loss = LatencyStats::loss(sent, received);
    return m;
}

std::vector<ReportModel::HourRow> ReportModel::makeHourRows(std::span<const StoredSample> samples,
                                                            const ZonedCalendar& calendar) {
    std::vector<HourRow> rows;
    // The current hour's samples are the run from `first` up to the sample being looked at.
    std::optional<Instant> hour;
    std::size_t first = 0;
    const auto flush = [&](std::size_t end) {
        if (!hour || end == first) {
            return;
        }
        const std::span<const StoredSample> bucket(samples.data() + first, end - first);
        HourRow row;
        row.start = *hour;
        for (const StoredSample& sample : bucket) {
            ++row.counts[category(sample.state)];
        }
        row.measurements = measure(bucket);
        rows.push_back(std::move(row));
    };
    // The calendar is asked once per hour: a later sample is in the same hour while it is less
    // than an hour past the hour's start and the zone's offset has not changed.
    Instant sameHourUntil = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Instant time = samples[i].time;
        if (hour && time >= *hour && time < sameHourUntil) {
            continue;
        }
        const Instant sampleHour = calendar.startOfHour(time);
        if (!hour || sampleHour != *hour) {
            flush(i);
            first = i;
            hour = sampleHour;
        }
        sameHourUntil = std::min(sampleHour + 3600, calendar.nextOffsetChange(time));
    }
    flush(samples.size());
    return rows;
}

} // namespace skelvane
