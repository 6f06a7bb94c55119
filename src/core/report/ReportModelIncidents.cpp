// Incident rows, the headline summary and the day rows.

#include "model/CoverageCalculator.h"
#include "report/ReportModel.h"
#include "report/WorkingDays.h"

#include <algorithm>

namespace skelvane {

namespace {

// The row's seconds inside the span: its start-to-end span clipped, or 0.
double secondsInside(const ReportModel::IncidentRow& row, const TimeSpan& span) {
    // A row that doesn't overlap the span has no clipped part and counts 0 seconds, so callers can
    // add the result without a check.
    const auto clipped = TimeSpan(row.start, row.end).clipped(span);
    return clipped ? clipped->duration() : 0;
}

} // namespace

// Turns the stored incidents that touch the period into rows sorted by start. makeSummary and
// makeDayRows work from such rows. With a null workingDays the count of working days after the
// report is left unset.
std::vector<ReportModel::IncidentRow>
ReportModel::makeIncidentRows(const ReportInput& input, const WorkingDays* workingDays) {
    const TimeSpan& period = input.period;
    std::vector<IncidentRow> rows;
    for (const StoredIncident& stored : input.incidents) {
        const Incident& incident = stored.incident;
        // An older program could store an end before the start (a wall clock set back).
        const Instant end = std::max(incident.start, incident.end.value_or(incident.lastFailing));
        // The two edges differ: an incident that starts exactly at the period's end is left out,
        // while one that ends exactly at its start is kept, with 0 seconds inside.
        if (!(incident.start < period.end && end >= period.start)) {
            continue;
        }
        IncidentRow row;
        row.id = stored.id;
        row.kind = incident.kind;
        row.fault = incident.fault();
        row.start = incident.start;
        row.end = end;
        row.isOpen = incident.isOpen();
        row.endReason = row.isOpen ? std::nullopt : incident.endReason;
        // Only the part inside the period is counted here, while the duration below covers the
        // whole incident. An outage from 100 s before the period to 50 s into it gets 50 here and
        // a duration of 150.
        row.secondsInPeriod = secondsInside(row, period);
        row.duration = end - incident.start;
        row.reportedAt = stored.reportedAt;
        row.note = stored.note;
        // The count runs to the fix; an incident that stopped being watched has no known fix.
        const bool fixedOrOpen = row.isOpen || row.endReason == IncidentEnd::recovered;
        if (stored.reportedAt && workingDays && fixedOrOpen) {
            // An open incident has no fix yet, so its days count up to the moment the report is
            // generated, not to the row's end.
            const Instant limit = row.isOpen ? input.generatedAt : end;
            row.fullWorkingDaysAfterReport =
                workingDays->fullWorkingDays(*stored.reportedAt, limit);
        }
        rows.push_back(std::move(row));
    }
    // Stable, so incidents with the same start keep their input order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const IncidentRow& a, const IncidentRow& b) { return a.start < b.start; });
    return rows;
}

// Adds up the rows' seconds as they are, without merging: two outages that overlap in time both
// count in full.
ReportModel::Summary ReportModel::makeSummary(const std::vector<IncidentRow>& rows,
                                              const ReportInput& input) {
    Summary summary;
    for (const IncidentRow& row : rows) {
        if (row.kind == IncidentKind::outage) {
            ++summary.outages;
            summary.downtimeSeconds += row.secondsInPeriod;
            // The first outage sets the value through value_or; later ones can only raise it.
            summary.longestOutageSeconds = std::max(
                summary.longestOutageSeconds.value_or(row.secondsInPeriod), row.secondsInPeriod);
        } else {
            ++summary.slowdowns;
            summary.slowdownSeconds += row.secondsInPeriod;
        }
    }
    // One pass over the rows for each fault, so byFault follows the order of allCases and not the
    // order of the incidents. Faults without an outage get no entry.
    for (const Fault fault : allCases<Fault>()) {
        if (fault == Fault::slow) {
            continue;
        }
        FaultTotal total{fault, 0, 0};
        for (const IncidentRow& row : rows) {
            if (row.kind == IncidentKind::outage && row.fault == fault) {
                ++total.count;
                total.seconds += row.secondsInPeriod;
            }
        }
        if (total.count > 0) {
            summary.byFault.push_back(total);
        }
    }
    for (const Blip& blip : input.blips) {
        // Half-open, so a blip exactly at the period's end is left out. Blips of a category other
        // than down or slow add to neither count.
        if (blip.start >= input.period.start && blip.start < input.period.end) {
            summary.downBlips += blip.category == CycleCategory::down ? 1 : 0;
            summary.slowBlips += blip.category == CycleCategory::slow ? 1 : 0;
        }
    }
    return summary;
}

// Walks the calendar days from the one holding the period's start, so a day may last 23 or 25
// hours when the clocks change. If the calendar can't give a day's start, the rows end there.
std::vector<ReportModel::DayRow> ReportModel::makeDayRows(const std::vector<IncidentRow>& rows,
                                                          const ReportInput& input,
                                                          const ZonedCalendar& calendar) {
    const TimeSpan& period = input.period;
    // Merged once: every day clips the same union.
    const std::vector<TimeSpan> spans = CoverageCalculator::merge(input.spans);
    std::vector<DayRow> days;
    std::optional<Instant> day = calendar.startOfDay(period.start);
    while (day && *day < period.end) {
        const std::optional<Instant> next = calendar.addingDays(*day, 1);
        if (!next) {
            break;
        }
        // The first and last day are cut to the period: from Monday 10:00 to Tuesday 15:00 the
        // parts are Monday from 10:00 and Tuesday until 15:00. Without an overlap the part is
        // empty and adds no seconds.
        const TimeSpan part = TimeSpan(*day, *next).clipped(period).value_or(TimeSpan(*day, *day));
        DayRow row;
        row.day = *day;
        row.monitoredSeconds = CoverageCalculator::monitoredSeconds(spans, part);
        for (const IncidentRow& incident : rows) {
            // An incident over midnight is split between its days: 23:50 to 00:20 gives 600 s to
            // the first and 1200 s to the second.
            const double seconds = secondsInside(incident, part);
            if (incident.kind == IncidentKind::outage) {
                row.downtimeSeconds += seconds;
                // Tested against the whole day, not the clipped part: an outage begun at 08:00
                // counts on the first day even if the period begins at 10:00.
                row.outagesStarted += incident.start >= *day && incident.start < *next ? 1 : 0;
            } else {
                row.slowdownSeconds += seconds;
            }
        }
        days.push_back(row);
        day = next;
    }
    return days;
}

} // namespace skelvane
