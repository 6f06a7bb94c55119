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
    // The same, but a zone the time-zone data does not know gives a fixed zone of 0 seconds from
    // GMT, for callers that must always have a calendar.
    static ZonedCalendar orGMT(std::string_view timeZone, std::string_view locale = "en_GB");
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
    // The given hour, 00:00 past it, on the instant's day: a time skipped by a clock change gives
    // the next time that exists, a time that occurs twice gives the first. Absent when the
    // calendar cannot do the arithmetic.
    std::optional<Instant> atHour(Instant day, int hour) const;
    // The instant less its local minutes and seconds: the start of its clock hour. The hour that
    // repeats when the clocks go back is two hours here, one per offset.
    Instant startOfHour(Instant instant) const;
    // The first instant after `instant` at which the zone's offset from GMT changes; infinity
    // when it never does, `instant` itself when the zone cannot tell. Until then every instant less
    // than an hour past a startOfHour lies in that same hour, so callers walking a sorted run need
    // not ask startOfHour for each instant.
    Instant nextOffsetChange(Instant instant) const;

    // The civil date of the instant's day; a component the calendar cannot give is 0.
    struct Date {
        int year = 0;
        int month = 0;   // 1 to 12
        int day = 0;     // 1 to 31
        int weekday = 0; // 1 is Sunday, 7 is Saturday
    };
    Date date(Instant instant) const;
    // The weekday weeks start on in the calendar's locale (1 is Sunday, 2 Monday).
    int firstWeekday() const;

    // The instant written with a Unicode date-format pattern ("HH:mm", "EEE d MMM").
    std::string format(Instant instant, std::string_view pattern) const;

private:
    // The hour `hour`, 00:00 past it, `days` days after the instant's day, resolved as atHour.
    std::optional<Instant> wallTime(Instant day, int days, int hour) const;

    // ICU calendars keep the instant they answer for, so every query sets it anew; one object
    // therefore serves one thread at a time.
    struct Icu;
    std::unique_ptr<Icu> m_icu;
};

} // namespace skelvane
