/*
 * Lays out one calendar month for the date picker and turns a picked day and time into an allowed
 * instant. Day boundaries come from the calendar and not from adding 86400 seconds, so days of 23
 * or 25 hours keep their true edges.
 */
#include "panel/MonthGrid.h"

#include <algorithm>

namespace skelvane::MonthGrid {

Month month(Instant shown, Instant selected, const TimeSpan& range, const ZonedCalendar& calendar) {
    Month result;
    const ZonedCalendar::Date date = calendar.date(shown);
    // Steps back to the 1st: from the 18th the offset is -17.
    const auto first = calendar.startOfDay(shown, 1 - date.day);
    if (!first) {
        return result;
    }
    result.title = calendar.format(*first, "MMMM yyyy");
    // Adding 7 keeps the remainder from going negative: weekday 1 in a week that starts on 2 gives
    // (1 - 2 + 7) % 7 = 6 blanks.
    result.leadingBlanks = (calendar.date(*first).weekday - calendar.firstWeekday() + 7) % 7;
    if (*first > range.start) {
        result.previous = calendar.startOfDay(*first, -1);
    }
    // Runs until the month changes, so no table of month lengths is needed; that first foreign day
    // then serves as `next`.
    for (int i = 0;; ++i) {
        const auto start = calendar.startOfDay(*first, i);
        const auto end = calendar.startOfDay(*first, i + 1);
        if (!start || !end || calendar.date(*start).month != date.month) {
            if (start && *start <= range.end) {
                result.next = start;
            }
            break;
        }
        result.days.push_back({*start, i + 1, *start <= range.end && *end > range.start,
                               calendar.sameDay(*start, selected)});
    }
    return result;
}

std::array<std::string_view, 7> weekdays(const ZonedCalendar& calendar) {
    static constexpr std::array<std::string_view, 7> names{"Su", "Mo", "Tu", "We",
                                                           "Th", "Fr", "Sa"};
    std::array<std::string_view, 7> ordered;
    // The clamp keeps the index inside `names`; a first weekday of 2 starts the row at "Mo".
    const int first = std::clamp(calendar.firstWeekday(), 1, 7) - 1;
    for (int i = 0; i < 7; ++i) {
        ordered[std::size_t(i)] = names[std::size_t((first + i) % 7)];
    }
    return ordered;
}

Instant at(Instant day, int hour, int minute, const TimeSpan& range,
           const ZonedCalendar& calendar) {
    const Instant time = calendar.atHour(day, std::clamp(hour, 0, 23)).value_or(day) +
                         std::clamp(minute, 0, 59) * 60.0;
    // std::clamp needs range.start not to be after range.end.
    return std::clamp(time, range.start, range.end);
}

} // namespace skelvane::MonthGrid
