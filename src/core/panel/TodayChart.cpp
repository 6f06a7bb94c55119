/*
 * Reduces today's timeline to a fixed row of bars and words the note and the hour labels. bars()
 * hands each bar's share of the slots to worst(), which picks the one state to draw.
 */
#include "panel/TodayChart.h"

#include "texts/DurationText.h"

#include <algorithm>
#include <cstdio>

namespace skelvane::TodayChart {

// The order of the list is the ranking. Future is only the fallback, so a bar with one past and
// one future slot shows the past one.
PeriodState worst(const std::vector<PeriodState>& states) {
    for (PeriodState state :
         {PeriodState::down, PeriodState::slow, PeriodState::good, PeriodState::unmonitored}) {
        if (std::find(states.begin(), states.end(), state) != states.end()) {
            return state;
        }
    }
    return PeriodState::future;
}

std::vector<PeriodState> bars(const std::vector<PeriodState>& timeline) {
    std::vector<PeriodState> result(barCount, PeriodState::future);
    const std::size_t n = timeline.size();
    if (n == 0) {
        return result;
    }
    // At least one slot per bar: 96 slots give 2 each, 30 give 1.
    const std::size_t per = n < std::size_t(barCount) ? 1 : n / barCount;
    for (std::size_t bar = 0; bar < result.size(); ++bar) {
        // Both ends are capped at n, so with 30 slots bar 30 gets the empty range 30 to 30.
        const auto from = timeline.begin() + std::ptrdiff_t(std::min(bar * per, n));
        const auto to = timeline.begin() + std::ptrdiff_t(std::min((bar + 1) * per, n));
        result[bar] = worst(std::vector<PeriodState>(from, to));
    }
    return result;
}

std::string note(const std::vector<DaySummary>& days) {
    if (days.empty()) {
        return {};
    }
    const DaySummary& today = days.back();
    // Outages go first; slowdowns of the same day are then not mentioned.
    if (today.outages >= 1) {
        const std::string count = today.outages == 1 ? std::string("1 outage")
                                                     : std::to_string(today.outages) + " outages";
        return count + ", " + DurationText::format(today.downSeconds) + " down";
    }
    if (today.slowdowns >= 1) {
        return today.slowdowns == 1 ? std::string("1 slowdown")
                                    : std::to_string(today.slowdowns) + " slowdowns";
    }
    return today.monitoredSeconds > 0 ? "No outages" : "Not monitored yet";
}

std::string hourLabel(double position) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", int(position * 0.5));
    return text;
}

} // namespace skelvane::TodayChart
