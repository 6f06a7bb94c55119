#pragma once

#include "panel/DaySummary.h"
#include "texts/EnumText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace skelvane {

class ZonedCalendar;

// What the 30-day history section of the panel draws: per day a stacked bar of outage and
// slowdown minutes, or a short stub for a monitored day without trouble, under a y axis in
// minutes and an x axis labelled on the days that begin a week.
namespace HistoryChart {

enum class Kind { down, slow, good };

// One rectangular piece of a day's bar, in minutes.
struct Segment {
    std::string id; // the day's index and "d", "s" or "g"
    int day = 0;    // index in the days, 0 the oldest
    Kind kind = Kind::good;
    double from = 0;
    double to = 0;

    bool operator==(const Segment&) const = default;
};

// The y axis's top in minutes: the first of 10, 20, 30, 60, 90, 120, 180, 240, 360, 480, 720,
// 1440 at least the worst day's trouble (down plus slow), beyond a day whole hours.
double axisTop(const std::vector<DaySummary>& days);

// The pieces, day by day: down from 0, slow stacked on it, each at least 4 % of `top` high; a
// green stub of that height for a monitored day with neither.
std::vector<Segment> segments(const std::vector<DaySummary>& days, double top);

// "3 outages · 2 slowdowns"; the outages always, the slowdowns only when there are some.
std::string counts(std::int64_t outages, std::int64_t slowdowns);

// A y-axis label: "0", "45 min", "1 h", "1.5 h".
std::string minutesLabel(double minutes);

// Where the y axis has a grid line and a label, in minutes: its foot, its middle and its top.
std::vector<double> gridMinutes(double top);

// The section's title: "Last 30 days" for `dayCount` days.
std::string title(std::size_t dayCount);

// The total downtime of the days ("1 h 2 min"), or "No downtime".
std::string downtime(const std::vector<DaySummary>& days);

// The indices of the days that start on the calendar's first weekday, the last three days
// excepted (their labels would run off the chart).
std::vector<int> weekStarts(const std::vector<DaySummary>& days, const ZonedCalendar& calendar);

// A day's x-axis label: "3 Jun".
std::string shortDate(Instant instant, const ZonedCalendar& calendar);

} // namespace HistoryChart

template <> struct EnumNames<HistoryChart::Kind> {
    static constexpr std::array<std::string_view, 3> names{"down", "slow", "good"};
};

} // namespace skelvane
