/*
 * Cuts a day into equal slots and colours each by what happened in it. slots() first turns the
 * incidents into two lists of time spans, outages and slowdowns, then tests every started slot
 * against them and the monitored spans through overlaps().
 */
#include "panel/StatusTimeline.h"

#include <algorithm>

namespace skelvane::StatusTimeline {

namespace {

bool anyOverlaps(const std::vector<TimeSpan>& intervals, const TimeSpan& period) {
    return std::any_of(intervals.begin(), intervals.end(),
                       [&](const TimeSpan& interval) { return overlaps(interval, period); });
}

} // namespace

TimeSpan interval(const Incident& incident, Instant now) {
    if (incident.end) {
        return TimeSpan(incident.start, *incident.end);
    }
    // Without the later of the two, a clock set back behind the last failure would cut the span
    // short.
    return TimeSpan(incident.start, std::max(now, incident.lastFailing));
}

bool overlaps(const TimeSpan& interval, const TimeSpan& period) {
    // The general test below would miss a moment on a period's start: 0 to 0 against 0 to 10 fails
    // its second half. The half-open test gives a moment on a border to the later period only.
    if (interval.start == interval.end) {
        return period.start <= interval.start && interval.start < period.end;
    }
    return interval.start < period.end && interval.end > period.start;
}

std::vector<TimeSpan> intervals(const std::vector<Incident>& incidents, IncidentKind kind,
                                Instant now) {
    std::vector<TimeSpan> result;
    for (const auto& incident : incidents) {
        if (incident.kind == kind) {
            result.push_back(interval(incident, now));
        }
    }
    return result;
}

std::vector<PeriodState> slots(const TimeSpan& day, int count, Instant now,
                               const std::vector<TimeSpan>& spans,
                               const std::vector<Incident>& incidents) {
    if (count < 1 || !(day.end > day.start)) {
        return {};
    }
    const double width = (day.end - day.start) / count;
    const auto outages = intervals(incidents, IncidentKind::outage, now);
    const auto slowdowns = intervals(incidents, IncidentKind::slowdown, now);
    std::vector<PeriodState> states;
    states.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // Multiplying from the day's start keeps rounding errors from adding up over the slots.
        const Instant start = day.start + i * width;
        if (start >= now) {
            states.push_back(PeriodState::future);
            continue;
        }
        // The start is before now here, so capping the end cannot turn the slot around.
        const TimeSpan slot(start, std::min(now, start + width));
        if (anyOverlaps(outages, slot)) {
            states.push_back(PeriodState::down);
        } else if (anyOverlaps(slowdowns, slot)) {
            states.push_back(PeriodState::slow);
        } else if (anyOverlaps(spans, slot)) {
            states.push_back(PeriodState::good);
        } else {
            states.push_back(PeriodState::unmonitored);
        }
    }
    return states;
}

} // namespace skelvane::StatusTimeline
