#include "panel/DayHeatmap.h"

#include "model/CoverageCalculator.h"
#include "panel/StatusTimeline.h"

#include <algorithm>

namespace skelvane::DayHeatmap {

std::vector<DaySummary> days(int count, Instant now, const ZonedCalendar& calendar,
                             const std::vector<TimeSpan>& spans,
                             const std::vector<Incident>& incidents) {
    const auto merged = CoverageCalculator::merge(spans);
    std::vector<TimeSpan> intervals;
    for (const auto& incident : incidents) {
        intervals.push_back(StatusTimeline::interval(incident, now));
    }
    std::vector<DaySummary> summaries;
    for (int i = count; i >= 1; --i) {
        const auto start = calendar.startOfDay(now, 1 - i);
        const auto end = calendar.startOfDay(now, 2 - i);
        if (!start || !end) {
            continue;
        }
        DaySummary summary;
        summary.day = TimeSpan(*start, *end);
        const TimeSpan elapsed(*start, std::min(now, *end));
        summary.monitoredSeconds = CoverageCalculator::monitoredSeconds(merged, elapsed);
        for (std::size_t k = 0; k < incidents.size(); ++k) {
            // Unlike the timeline's slots, a day counts an incident that reaches its first
            // instant: an outage that ended exactly at midnight was still on when the day began,
            // so that day shows it (with no seconds).
            if (!(intervals[k].start < summary.day.end && intervals[k].end >= summary.day.start)) {
                continue;
            }
            const auto inDay = intervals[k].clipped(summary.day);
            const double seconds = inDay ? inDay->duration() : 0;
            if (incidents[k].kind == IncidentKind::slowdown) {
                ++summary.slowdowns;
                summary.slowSeconds += seconds;
            } else {
                ++summary.outages;
                summary.downSeconds += seconds;
            }
        }
        summaries.push_back(summary);
    }
    return summaries;
}

} // namespace skelvane::DayHeatmap
