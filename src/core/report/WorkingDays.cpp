/*
 * Answers questions about working days from a table of holidays and a London calendar. The
 * constructor expands one nation's table into a set of date texts, and key turns an instant into
 * the same form, so a holiday check is a set lookup. The public questions check the year before
 * they trust that lookup, because a missing date means "no holiday" only within the table's years.
 */
#include "report/WorkingDays.h"

#include <array>
#include <cstdio>
#include <vector>

namespace skelvane {

// Describes the table below, so the two have to change together.
const std::string_view WorkingDays::source =
    "GOV.UK, UK bank holidays (https://www.gov.uk/bank-holidays.json), copied 30 Nov 2026";

namespace {

struct YearHolidays {
    int year;
    std::vector<std::string_view> days; // "MM-DD"
};

// Every bank holiday as published, substitute days included; nothing is derived from Easter or
// weekday rules. Indexed by nation.
const std::array<std::vector<YearHolidays>, 3>& holidayTable() {
    // The position of each nation here must match its UKNation value, because the constructor uses
    // that value as the index. Built once, on first use.
    static const std::array<std::vector<YearHolidays>, 3> table{{
        // England and Wales
        {{2025, {"01-01", "04-18", "04-21", "05-05", "05-26", "08-25", "12-25", "12-26"}},
         {2026, {"01-01", "04-03", "04-06", "05-04", "05-25", "08-31", "12-25", "12-28"}},
         {2027, {"01-01", "03-26", "03-29", "05-03", "05-31", "08-30", "12-27", "12-28"}},
         {2028, {"01-03", "04-14", "04-17", "05-01", "05-29", "08-28", "12-25", "12-26"}},
         {2029, {"01-01", "03-30", "04-02", "05-07", "05-28", "08-27", "12-25", "12-26"}}},
        // Scotland
        {{2025, {"01-01", "01-02", "04-18", "05-05", "05-26", "08-04", "12-01", "12-25", "12-26"}},
         {2026,
          {"01-01", "01-02", "04-03", "05-04", "05-25", "06-15", "08-03", "11-30", "12-25",
           "12-28"}},
         {2027, {"01-01", "01-04", "03-26", "05-03", "05-31", "08-02", "11-30", "12-27", "12-28"}},
         {2028, {"01-03", "01-04", "04-14", "05-01", "05-29", "08-07", "11-30", "12-25", "12-26"}},
         {2029, {"01-01", "01-02", "03-30", "05-07", "05-28", "08-06", "11-30", "12-25", "12-26"}}},
        // Northern Ireland
        {{2025,
          {"01-01", "03-17", "04-18", "04-21", "05-05", "05-26", "07-14", "08-25", "12-25",
           "12-26"}},
         {2026,
          {"01-01", "03-17", "04-03", "04-06", "05-04", "05-25", "07-13", "08-31", "12-25",
           "12-28"}},
         {2027,
          {"01-01", "03-17", "03-26", "03-29", "05-03", "05-31", "07-12", "08-30", "12-27",
           "12-28"}},
         {2028,
          {"01-03", "03-17", "04-14", "04-17", "05-01", "05-29", "07-12", "08-28", "12-25",
           "12-26"}},
         {2029,
          {"01-01", "03-19", "03-30", "04-02", "05-07", "05-28", "07-12", "08-27", "12-25",
           "12-26"}}},
    }};
    return table;
}

} // namespace

WorkingDays::WorkingDays(UKNation nation)
    : m_nation(nation), m_calendar(ZonedCalendar::orGMT("Europe/London")) {
    for (const YearHolidays& year : holidayTable()[static_cast<std::size_t>(nation)]) {
        for (const std::string_view day : year.days) {
            // Joins year and day to the form that key writes, such as "2026-12-28"; a difference
            // in form would make every lookup miss.
            m_holidays.insert(std::to_string(year.year) + "-" + std::string(day));
        }
    }
}

WorkingDays::Key WorkingDays::key(Instant instant) const {
    const ZonedCalendar::Date date = m_calendar.date(instant);
    char text[32];
    // The zero padding matters: 3 April 2026 has to become "2026-04-03" to match the table.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return {date.year, date.weekday, text};
}

// Weekdays 1 and 7 are the weekend. The year isn't checked here, so callers must first make sure
// that it is known.
bool WorkingDays::working(const Key& day) const {
    const bool weekend = day.weekday == 1 || day.weekday == 7;
    return !weekend && !m_holidays.contains(day.text);
}

std::optional<bool> WorkingDays::isBankHoliday(Instant day) const {
    const Key k = key(day);
    // Absent and not false, since the table can't tell for this year.
    if (!known(k.year)) {
        return std::nullopt;
    }
    return m_holidays.contains(k.text);
}

std::optional<bool> WorkingDays::isWorkingDay(Instant day) const {
    const Key k = key(day);
    if (!known(k.year)) {
        return std::nullopt;
    }
    return working(k);
}

// Steps through whole London days. From Thursday 24 December 2026 15:00 to Wednesday 30 December
// 09:00 it looks at the 25th to the 29th: two are holidays and two a weekend, so the count is 1.
std::optional<int> WorkingDays::fullWorkingDays(Instant from, Instant to) const {
    if (!(to > from)) {
        return 0;
    }
    const std::optional<Instant> fromDay = m_calendar.startOfDay(from);
    if (!fromDay) {
        return 0;
    }
    // A range that begins exactly at 00:00 includes that day; otherwise the first day is already
    // partly over and counting starts at the next one.
    std::optional<Instant> day = *fromDay == from ? fromDay : m_calendar.addingDays(*fromDay, 1);
    int count = 0;
    while (day) {
        const std::optional<Instant> end = m_calendar.addingDays(*day, 1);
        // Comes before the year check, so a last day that isn't complete can lie outside the table
        // without making the answer absent.
        if (!end || *end > to) {
            break;
        }
        const Key k = key(*day);
        // A single whole day outside the table drops the days counted so far, as a partial count
        // would be too low.
        if (!known(k.year)) {
            return std::nullopt;
        }
        count += working(k) ? 1 : 0;
        day = end;
    }
    return count;
}

} // namespace skelvane
