/*
 * Turns day summaries into the bars, scale and labels of a chart measured in minutes. axisTop()
 * gives a scale that segments() and gridMinutes() can take as their top. Segment indices and week
 * starts are positions in the list of days passed in, so they only fit that same list.
 */
#include "panel/HistoryChart.h"

#include "texts/DurationText.h"
#include "texts/FixedText.h"
#include "texts/ZonedCalendar.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace skelvane::HistoryChart {

namespace {

std::string counted(std::int64_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

} // namespace

// Fits the scale to the worst day, with its down and slow time added up: 45 minutes give the step
// 60, and no trouble at all gives 10.
double axisTop(const std::vector<DaySummary>& days) {
    double worst = 0;
    for (const DaySummary& day : days) {
        worst = std::max(worst, (day.downSeconds + day.slowSeconds) / 60);
    }
    constexpr std::array<double, 12> steps{10, 20, 30, 60, 90, 120, 180, 240, 360, 480, 720, 1440};
    for (double step : steps) {
        if (step >= worst) {
            return step;
        }
    }
    // Beyond the last step, rounds up to a full hour: 1450 minutes give 1500.
    return std::ceil(worst / 60) * 60;
}

std::vector<Segment> segments(const std::vector<DaySummary>& days, double top) {
    std::vector<Segment> pieces;
    // Least height of a piece, so that a few seconds of trouble stay visible: 2.4 minutes for a
    // top of 60.
    const double least = top * 0.04;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const DaySummary& day = days[i];
        const int index = int(i);
        const std::string name = std::to_string(i);
        double height = 0;
        if (day.downSeconds > 0 || day.outages > 0) {
            height = std::max(day.downSeconds / 60, least);
            pieces.push_back({name + "d", index, Kind::down, 0, height});
        }
        if (day.slowSeconds > 0 || day.slowdowns > 0) {
            // Slow time is stacked on down time: 30 minutes down and 15 slow span 0 to 30 and 30
            // to 45.
            const double bottom = height;
            height = bottom + std::max(day.slowSeconds / 60, least);
            pieces.push_back({name + "s", index, Kind::slow, bottom, height});
        }
        // Only a monitored day without trouble gets the good piece; an unmonitored one stays
        // empty.
        if (height == 0 && day.monitoredSeconds > 0) {
            pieces.push_back({name + "g", index, Kind::good, 0, least});
        }
    }
    return pieces;
}

std::string counts(std::int64_t outages, std::int64_t slowdowns) {
    std::string text = counted(outages, "outage");
    if (slowdowns > 0) {
        text += " \u00b7 " + counted(slowdowns, "slowdown");
    }
    return text;
}

std::string minutesLabel(double minutes) {
    if (minutes == 0) {
        return "0";
    }
    if (minutes >= 60) {
        const double hours = minutes / 60;
        // 90 minutes are 1.5 hours and ask for one decimal, 120 minutes for none.
        return fixedText(hours, hours == std::round(hours) ? 0 : 1) + " h";
    }
    return std::to_string(std::int64_t(minutes)) + " min";
}

std::vector<double> gridMinutes(double top) {
    return {0, top / 2, top};
}

std::string title(std::size_t dayCount) {
    return "Last " + std::to_string(dayCount) + " days";
}

std::string downtime(const std::vector<DaySummary>& days) {
    double down = 0;
    for (const DaySummary& day : days) {
        down += day.downSeconds;
    }
    return down > 0 ? DurationText::format(down) : "No downtime";
}

std::vector<int> weekStarts(const std::vector<DaySummary>& days, const ZonedCalendar& calendar) {
    std::vector<int> starts;
    const int first = calendar.firstWeekday();
    // Leaves out the last three days: of 30, index 26 is the last one looked at, and fewer than
    // four days give no starts.
    for (int i = 0; i + 3 < int(days.size()); ++i) {
        if (calendar.date(days[std::size_t(i)].day.start).weekday == first) {
            starts.push_back(i);
        }
    }
    return starts;
}

std::string shortDate(Instant instant, const ZonedCalendar& calendar) {
    return calendar.format(instant, "d MMM");
}

} // namespace skelvane::HistoryChart
