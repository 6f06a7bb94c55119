#pragma once

#include "panel/DaySummary.h"
#include "panel/PeriodState.h"

#include <array>
#include <string>
#include <vector>

// What today's section of the panel draws: 48 half-hour bars over the day's timeline slots, and
// the one-line note beside its title.
namespace skelvane::TodayChart {

inline constexpr int barCount = 48;

// Where the time axis is marked: every six hours, as positions in half hours (bars) from midnight.
inline constexpr std::array<int, 4> hourMarks{0, 12, 24, 36};

// The worst state that occurs: down, slow, good, unmonitored in that order; future when none
// does (also for no states).
PeriodState worst(const std::vector<PeriodState>& states);

// Always 48 bars, left to right: each the worst of its share of the slots (two of the usual 96);
// with no timeline every bar is future, with fewer than 48 slots the bars past them are future.
std::vector<PeriodState> bars(const std::vector<PeriodState>& timeline);

// The note from today's summary, the last of `days`: "2 outages, 4 min down", "3 slowdowns",
// "No outages" once today was monitored, else "Not monitored yet"; empty without days.
std::string note(const std::vector<DaySummary>& days);

// The hour at an axis position of half hours, two digits at least: 12 gives "06".
std::string hourLabel(double position);

} // namespace skelvane::TodayChart
