#pragma once

#include "model/Instant.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace skelvane {

// The Gregorian calendar of one time zone and locale: the day and time-of-day questions that
// texts and quiet hours ask of an instant. Day boundaries follow the zone, never UTC.
class ZonedCalendar {
public:
    // `timeZone` is an IANA zone ID ("Europe/London", "UTC"); `locale` a locale ID, by default the
    // program's one date locale "en_GB".
    // Throws std::invalid_argument for a zone ID the time-zone data does not know.
    ZonedCalendar(std::string_view timeZone, std::string_view locale = "en_GB");
    ~ZonedCalendar();
    ZonedCalendar(ZonedCalendar&&) noexcept;
    ZonedCalendar& operator=(ZonedCalendar&&) noexcept;

    // Hour times 60 plus minute of the instant's wall-clock time, 0 to 1439.
    int minuteOfDay(Instant instant) const;
    bool sameDay(Instant a, Instant b) const;
    bool sameYear(Instant a, Instant b) const;
    // The instant moved by whole calendar days (keeping the wall-clock time where it exists);
    // absent when the calendar cannot do the arithmetic.
    std::optional<Instant> addingDays(Instant instant, int days) const;
    // The first instant of the calendar day `days` days after the instant's day (before it when
    // negative): usually its midnight, the first instant after the gap on a day whose midnight
    // the clocks skip, the earlier midnight when the clocks repeat it. Absent when the calendar
    // cannot do the arithmetic.
    std::optional<Instant> startOfDay(Instant instant, int days = 0) const;
    // The instant written with a Unicode date-format pattern ("HH:mm", "EEE d MMM").
    std::string format(Instant instant, std::string_view pattern) const;

private:
    // ICU calendars keep the instant they answer for, so every query sets it anew; one object
    // therefore serves one thread at a time.
    struct Icu;
    std::unique_ptr<Icu> m_icu;
};

} // namespace skelvane
