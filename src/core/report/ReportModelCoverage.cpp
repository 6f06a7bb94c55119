// Coverage: the monitored share, the gaps with their likely reasons, and overnight sleep.

#include "model/CoverageCalculator.h"
#include "model/LatencyStats.h"
#include "report/ReportModel.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace skelvane {

namespace {

// A gap at least this long is listed with a reason; shorter ones are only counted.
constexpr double listedGapSeconds = 60;

} // namespace

// Gaps that reach the listing threshold get a reason first, because the overnight summary accepts
// only those marked asleep. summariseOvernightSleep then splits them into the summary and the gaps
// still to list.
ReportModel::Coverage ReportModel::makeCoverage(const ReportInput& input,
                                                const ReportSettings& settings,
                                                const ZonedCalendar& calendar) {
    const std::vector<TimeSpan> gaps = CoverageCalculator::gaps(input.spans, input.period);
    std::vector<Gap> longGaps;
    for (const TimeSpan& gap : gaps) {
        if (gap.duration() >= listedGapSeconds) {
            longGaps.push_back({gap, reason(gap, input.events, settings)});
        }
    }
    Coverage coverage;
    auto [overnight, listed] = summariseOvernightSleep(longGaps, input.period, calendar);
    coverage.overnightSleep = overnight;
    coverage.listedGaps = std::move(listed);
    coverage.monitoredSeconds = CoverageCalculator::monitoredSeconds(input.spans, input.period);
    coverage.share = CoverageCalculator::coverage(input.spans, input.period);
    // The difference counts only gaps below the threshold; those absorbed by the overnight summary
    // are in longGaps and so are not counted here.
    coverage.shortGapCount = static_cast<int>(gaps.size() - longGaps.size());
    return coverage;
}

// With a cycle interval of 10 seconds, a gap starting at 1000 considers events from 975 on. An
// event exactly at the gap's end is left out. Only the presence of a kind matters, not how often
// or in what order its events came.
ReportModel::GapReason ReportModel::reason(const TimeSpan& gap,
                                           const std::vector<MonitorEvent>& events,
                                           const ReportSettings& settings) {
    // The events that stopped the checks come shortly before the first missing cycle.
    const Instant from = gap.start - (2 * settings.cycleInterval + 5);
    std::set<MonitorEvent::Kind> kinds;
    for (const MonitorEvent& event : events) {
        if (event.time >= from && event.time < gap.end) {
            kinds.insert(event.kind);
        }
    }
    using Kind = MonitorEvent::Kind;
    // In order of precedence; resume and speed-test events never decide.
    constexpr std::pair<Kind, GapReason> rules[] = {
        {Kind::sleep, GapReason::asleep},
        {Kind::wake, GapReason::asleep},
        {Kind::pause, GapReason::paused},
        {Kind::quit, GapReason::appNotRunning},
        {Kind::launch, GapReason::appNotRunning},
        {Kind::clockGap, GapReason::checksStalled},
        {Kind::networkChange, GapReason::switchingNetwork},
    };
    // The first rule that matches wins: a gap with both a sleep and a network change is asleep.
    for (const auto& [kind, reason] : rules) {
        if (kinds.contains(kind)) {
            return reason;
        }
    }
    return GapReason::unknown;
}

// Tries the day of the gap's end, then the day before. For a gap from 02:00 to 01:00 the next day,
// the first 03:00 falls after the end and the second lies inside. A day for which the calendar
// gives no such hour is skipped.
std::optional<Instant> ReportModel::anchor(const TimeSpan& gap, const ZonedCalendar& calendar) {
    std::optional<Instant> day = calendar.startOfDay(gap.end);
    for (int tries = 0; tries < 2 && day; ++tries) {
        const std::optional<Instant> at = calendar.atHour(*day, OvernightSleep::anchorHour);
        if (at && *at > gap.start && *at < gap.end) {
            return at;
        }
        day = calendar.addingDays(*day, -1);
    }
    return std::nullopt;
}

std::pair<std::optional<ReportModel::OvernightSleep>, std::vector<ReportModel::Gap>>
ReportModel::summariseOvernightSleep(const std::vector<Gap>& gaps, const TimeSpan& period,
                                     const ZonedCalendar& calendar) {
    std::vector<double> before;
    std::vector<double> after;
    std::vector<Gap> rest;
    double totalSeconds = 0;
    for (const Gap& gap : gaps) {
        const double length = gap.span.duration();
        std::optional<Instant> at;
        // Both limits are inclusive: sleep of exactly 3 or 16 hours still qualifies.
        if (gap.reason == GapReason::asleep && length >= OvernightSleep::minimum &&
            length <= OvernightSleep::maximum) {
            at = anchor(gap.span, calendar);
        }
        if (!at) {
            rest.push_back(gap);
            continue;
        }
        // Distances from 03:00 in minutes put nights of different dates, and starts on either side
        // of midnight, on one scale. Sleep from 23:40 to 07:05 gives 200 before and 245 after.
        before.push_back((*at - gap.span.start) / 60);
        after.push_back((gap.span.end - *at) / 60);
        totalSeconds += length;
    }
    // Too few nights for a summary, so the full list goes back, including the gaps that were held
    // out of rest.
    if (before.size() < static_cast<std::size_t>(OvernightSleep::repeats)) {
        return {std::nullopt, gaps};
    }

    OvernightSleep sleep;
    sleep.count = static_cast<int>(before.size());
    // Counts every 03:00 in the period, slept through or not. The walk starts at the first day's
    // midnight, so that day's 03:00 may come before the period and is then not counted.
    for (std::optional<Instant> day = calendar.startOfDay(period.start); day && *day < period.end;
         day = calendar.addingDays(*day, 1)) {
        const std::optional<Instant> at = calendar.atHour(*day, OvernightSleep::anchorHour);
        if (at && *at >= period.start && *at < period.end) {
            ++sleep.nights;
        }
    }
    const double anchorMinutes = OvernightSleep::anchorHour * 60;
    const double step = OvernightSleep::roundingMinutes;
    const auto rounded = [step](double minutes) {
        return static_cast<int>(step * std::round(minutes / step)); // halves away from zero
    };
    // The medians can be dereferenced because both lists hold at least three values here. A median
    // of 197 before gives 180 - 197 = -17, rounded to -15, which is 23:45.
    sleep.usualStartMinutes = rounded(anchorMinutes - *LatencyStats::median(before));
    sleep.usualEndMinutes = rounded(*LatencyStats::median(after) + anchorMinutes);
    // The extremes round outwards to whole minutes, so the stated range covers every summarised
    // gap: 200.5 minutes before gives -20.5 and then -21, and 245.2 after gives 425.2 and then
    // 426.
    sleep.earliestStartMinutes = static_cast<int>(
        std::floor(anchorMinutes - *std::max_element(before.begin(), before.end())));
    sleep.latestEndMinutes =
        static_cast<int>(std::ceil(*std::max_element(after.begin(), after.end()) + anchorMinutes));
    sleep.totalSeconds = totalSeconds;
    return {sleep, rest};
}

} // namespace skelvane
