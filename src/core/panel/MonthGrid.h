#pragma once

#include "model/Instant.h"
#include "model/TimeSpan.h"
#include "texts/ZonedCalendar.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The month page of the incident page's compact date picker: the days of one calendar month,
// those that hold an allowed time enabled, and the way to the months around it.
namespace skelvane::MonthGrid {

struct Day {
    Instant start = 0; // the day's first instant
    int number = 0;    // 1 to 31
    bool enabled = false;
    bool selected = false;

    bool operator==(const Day&) const = default;
};

struct Month {
    std::string title;     // "June 2024"
    int leadingBlanks = 0; // empty cells before the 1st in a week that starts on firstWeekday
    std::vector<Day> days;
    // A day of the month before and of the month after, when that month holds an allowed time.
    std::optional<Instant> previous;
    std::optional<Instant> next;
};

// The month that holds `shown`; the day of `selected` is marked, days that overlap `range`
// (its end included) are enabled.
Month month(Instant shown, Instant selected, const TimeSpan& range, const ZonedCalendar& calendar);

// The weekdays' short names in the calendar's week order: "Mo" to "Su" for en_GB.
std::array<std::string_view, 7> weekdays(const ZonedCalendar& calendar);

// The wall-clock time `hour`:`minute` on the day of `day`, moved into `range` (its end included).
Instant at(Instant day, int hour, int minute, const TimeSpan& range, const ZonedCalendar& calendar);

} // namespace skelvane::MonthGrid
