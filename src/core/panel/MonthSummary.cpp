/*
 * Sums up a run of days in one line. text() adds up the downtime from the days and takes the
 * incident numbers from counts(), which tests each incident against the days through
 * StatusTimeline. Both must get the same days, incidents and `now`, or the downtime and the
 * numbers may disagree.
 */
#include "panel/MonthSummary.h"

#include "panel/StatusTimeline.h"
#include "texts/DurationText.h"
#include "texts/JoinedText.h"

#include <algorithm>
#include <cstdint>

namespace skelvane::MonthSummary {
namespace {

std::string counted(std::int64_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

} // namespace

Counts counts(const std::vector<DaySummary>& days, const std::vector<Incident>& incidents,
              Instant now) {
    Counts counts;
    for (const Incident& incident : incidents) {
        const TimeSpan interval = StatusTimeline::interval(incident, now);
        // Stops at the first day that matches, so an incident spanning two days adds one.
        const bool touches = std::any_of(days.begin(), days.end(), [&](const DaySummary& day) {
            return StatusTimeline::overlaps(interval, day.day);
        });
        if (touches) {
            // The conditional yields the chosen field itself, so the increment changes `counts`.
            ++(incident.kind == IncidentKind::slowdown ? counts.slowdowns : counts.outages);
        }
    }
    return counts;
}

std::string text(const std::vector<DaySummary>& days, const std::vector<Incident>& incidents,
                 Instant now) {
    double downSeconds = 0;
    for (const DaySummary& day : days) {
        downSeconds += day.downSeconds;
    }
    // Binds by position: swapping the fields of Counts would swap the two numbers without an
    // error.
    const auto [outages, slowdowns] = counts(days, incidents, now);

    const std::string period = "in " + counted(static_cast<std::int64_t>(days.size()), "day");
    if (outages == 0 && slowdowns == 0) {
        return "No outages " + period;
    }
    std::vector<std::string> parts;
    // Downtime is tied to the outages, so slowdowns alone read "1 slowdown in 30 days".
    if (outages >= 1) {
        parts.push_back(counted(outages, "outage"));
        parts.push_back(DurationText::format(downSeconds) + " down");
    }
    if (slowdowns >= 1) {
        parts.push_back(counted(slowdowns, "slowdown"));
    }
    return joinedText(parts, ", ") + " " + period;
}

} // namespace skelvane::MonthSummary
