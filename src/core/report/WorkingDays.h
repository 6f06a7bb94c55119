#pragma once

#include "model/Instant.h"
#include "settings/UKNation.h"
#include "texts/ZonedCalendar.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace skelvane {

// The working days of one UK nation: London days that are neither a weekend nor one of the
// nation's bank holidays. The bank holidays are a built-in table of the years 2025 to 2029; every
// question about a day outside them has no answer (absent), weekends included.
class WorkingDays {
public:
    static constexpr int firstKnownYear = 2025;
    static constexpr int lastKnownYear = 2029;
    // The citation of the holiday table, as the report prints it.
    static const std::string_view source;

    explicit WorkingDays(UKNation nation);

    UKNation nation() const { return m_nation; }

    // Whether the day holding the instant is a bank holiday, or a working day, of the nation.
    std::optional<bool> isBankHoliday(Instant day) const;
    std::optional<bool> isWorkingDay(Instant day) const;

    // The working days that lie wholly between the instants (00:00 at or after `from`, the next
    // 00:00 at or before `to`); 0 when `to` is not later than `from`. Absent when a whole day of
    // the range lies outside the table's years.
    std::optional<int> fullWorkingDays(Instant from, Instant to) const;

private:
    // The day's year and its key "YYYY-MM-DD" in London.
    struct Key {
        int year = 0;
        int weekday = 0;
        std::string text;
    };
    Key key(Instant instant) const;
    static bool known(int year) { return year >= firstKnownYear && year <= lastKnownYear; }
    bool working(const Key& day) const;

    UKNation m_nation;
    ZonedCalendar m_calendar;
    std::unordered_set<std::string> m_holidays;
};

} // namespace skelvane
