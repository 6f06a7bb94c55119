/*
 * Answers calendar questions by setting one shared ICU calendar to the instant, then reading its
 * fields or letting it do the arithmetic. Instants are converted to ICU's milliseconds on the way
 * in and back to seconds on the way out. ICU calls do nothing once their status holds a failure,
 * so a run of calls can be checked once at its end. Day starts and whole hours both go through
 * wallTime, while startOfHour and nextOffsetChange ask only the zone and leave the calendar's time
 * alone. Formatting works on cached formatters that carry their own copy of the calendar.
 */
#include "texts/ZonedCalendar.h"

#include <unicode/basictz.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>
#include <unicode/unistr.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>

namespace skelvane {

// Constness does not reach through the pointer to this struct, so the const queries can still move
// the calendar and fill the formatter cache.
struct ZonedCalendar::Icu {
    std::unique_ptr<icu::Calendar> calendar;
    icu::Locale locale;
    // Formatters by pattern: making one costs far more than formatting with it, and a report
    // formats thousands of dates with a handful of patterns.
    std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>, std::less<>> formatters;
};

namespace {

// Both count from 1970, so 1.5 seconds becomes 1500.0 milliseconds.
UDate toUDate(Instant instant) {
    return instant * 1000.0;
}

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
}

} // namespace

ZonedCalendar::ZonedCalendar(std::string_view timeZone, std::string_view locale)
    : m_icu(std::make_unique<Icu>()) {
    m_icu->locale = icu::Locale(std::string(locale).c_str());
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(unicode(timeZone)));
    icu::UnicodeString id;
    // ICU answers an ID it does not know with its "unknown" zone, which behaves like GMT, rather
    // than with null. Without comparing the ID a misspelt zone would pass unnoticed.
    if (!zone || zone->getID(id) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) {
        throw std::invalid_argument("unknown time zone: " + std::string(timeZone));
    }
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone even when creation fails, hence release().
    m_icu->calendar.reset(icu::Calendar::createInstance(zone.release(), m_icu->locale, status));
    if (U_FAILURE(status) || !m_icu->calendar) {
        throw std::invalid_argument("no calendar for time zone " + std::string(timeZone) + ": " +
                                    u_errorName(status));
    }
}

ZonedCalendar ZonedCalendar::orGMT(std::string_view timeZone, std::string_view locale) {
    try {
        return ZonedCalendar(timeZone, locale);
    } catch (const std::invalid_argument&) {
        // Only the zone falls back; the locale stays, and with it the first weekday and the names
        // in formatted dates.
        return ZonedCalendar("GMT", locale);
    }
}

// Defaulted here, where Icu is a complete type, because destroying the unique_ptr needs its
// definition. A moved-from object holds a null pointer and may only be assigned to or destroyed.
ZonedCalendar::~ZonedCalendar() = default;
ZonedCalendar::ZonedCalendar(ZonedCalendar&&) noexcept = default;
ZonedCalendar& ZonedCalendar::operator=(ZonedCalendar&&) noexcept = default;

// 13:05 gives 13 * 60 + 5 = 785. A failure gives 0, which a caller cannot tell from midnight.
int ZonedCalendar::minuteOfDay(Instant instant) const {
    UErrorCode status = U_ZERO_ERROR;
    m_icu->calendar->setTime(toUDate(instant), status);
    const int hour = m_icu->calendar->get(UCAL_HOUR_OF_DAY, status);
    const int minute = m_icu->calendar->get(UCAL_MINUTE, status);
    // A component the calendar cannot give counts as 0.
    return U_FAILURE(status) ? 0 : hour * 60 + minute;
}

bool ZonedCalendar::sameDay(Instant a, Instant b) const {
    UErrorCode status = U_ZERO_ERROR;
    m_icu->calendar->setTime(toUDate(a), status);
    // The fields of `a` are copied out before the calendar moves to `b`, since both use the same
    // object. The era belongs to the comparison because years are counted within it: 1 BC and AD 1
    // are both year 1.
    const int era = m_icu->calendar->get(UCAL_ERA, status);
    const int year = m_icu->calendar->get(UCAL_YEAR, status);
    const int day = m_icu->calendar->get(UCAL_DAY_OF_YEAR, status);
    m_icu->calendar->setTime(toUDate(b), status);
    // The status is tested again at the end because the reads for `b` can fail too, and a failed
    // read returns 0 rather than a real field.
    return U_SUCCESS(status) && era == m_icu->calendar->get(UCAL_ERA, status) &&
           year == m_icu->calendar->get(UCAL_YEAR, status) &&
           day == m_icu->calendar->get(UCAL_DAY_OF_YEAR, status) && U_SUCCESS(status);
}

bool ZonedCalendar::sameYear(Instant a, Instant b) const {
    UErrorCode status = U_ZERO_ERROR;
    m_icu->calendar->setTime(toUDate(a), status);
    const int era = m_icu->calendar->get(UCAL_ERA, status);
    const int year = m_icu->calendar->get(UCAL_YEAR, status);
    m_icu->calendar->setTime(toUDate(b), status);
    return U_SUCCESS(status) && era == m_icu->calendar->get(UCAL_ERA, status) &&
           year == m_icu->calendar->get(UCAL_YEAR, status) && U_SUCCESS(status);
}

std::optional<Instant> ZonedCalendar::addingDays(Instant instant, int days) const {
    UErrorCode status = U_ZERO_ERROR;
    m_icu->calendar->setTime(toUDate(instant), status);
    // Adding to the date field rather than adding 86,400 seconds keeps the clock time: noon to
    // noon is 23 hours across the night the clocks go forward.
    m_icu->calendar->add(UCAL_DATE, days, status);
    const UDate moved = m_icu->calendar->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return moved / 1000.0;
}

std::optional<Instant> ZonedCalendar::startOfDay(Instant instant, int days) const {
    return wallTime(instant, days, 0);
}

std::optional<Instant> ZonedCalendar::atHour(Instant day, int hour) const {
    return wallTime(day, 0, hour);
}

// Moves to the day first and sets the clock fields after, so the hour is looked up on the target
// day. Where clocks jump from 00:00 to 01:00, hour 0 resolves to 01:00.
std::optional<Instant> ZonedCalendar::wallTime(Instant day, int days, int hour) const {
    icu::Calendar& calendar = *m_icu->calendar;
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(toUDate(day), status);
    calendar.add(UCAL_DATE, days, status);
    calendar.set(UCAL_HOUR_OF_DAY, hour);
    calendar.set(UCAL_MINUTE, 0);
    calendar.set(UCAL_SECOND, 0);
    calendar.set(UCAL_MILLISECOND, 0);
    // Only this resolution walks forward out of a skipped time and takes the first of a
    // repeated one; the calendar's own options (used by addingDays) are put back.
    const UCalendarWallTimeOption skipped = calendar.getSkippedWallTimeOption();
    const UCalendarWallTimeOption repeated = calendar.getRepeatedWallTimeOption();
    calendar.setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    // Setting fields only marks them; the instant is worked out here, so the options must be in
    // place before this call. They are restored before the status check so that a failure cannot
    // leave them changed.
    const UDate resolved = calendar.getTime(status);
    calendar.setSkippedWallTimeOption(skipped);
    calendar.setRepeatedWallTimeOption(repeated);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return resolved / 1000.0;
}

Instant ZonedCalendar::startOfHour(Instant instant) const {
    // The zone's offset alone decides the local minutes and seconds; asking the zone rather than
    // the calendar's fields keeps this cheap enough to run once per stored sample.
    const UDate time = toUDate(instant);
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // `false` says the time is given in GMT, not in local time. On failure the offsets count as 0,
    // so hours are then cut as in GMT.
    m_icu->calendar->getTimeZone().getOffset(time, false, raw, dst, status);
    if (U_FAILURE(status)) {
        raw = dst = 0;
    }
    constexpr double hourMs = 3'600'000;
    // In a zone 5:30 ahead, 10:10 GMT is 15:40 local, so 40 minutes come off and the result is
    // 09:30 GMT. The remainder takes the sign of the dividend, so ten minutes before 1970 in GMT
    // gives -10 minutes, which becomes 50 and leads back to the full hour before.
    double intoHour = std::fmod(time + raw + dst, hourMs);
    if (intoHour < 0) {
        intoHour += hourMs;
    }
    return (time - intoHour) / 1000.0;
}

Instant ZonedCalendar::nextOffsetChange(Instant instant) const {
    // Only ICU's BasicTimeZone interface can list transitions, so a zone of another class cannot
    // be asked.
    const auto* zone = dynamic_cast<const icu::BasicTimeZone*>(&m_icu->calendar->getTimeZone());
    if (!zone) {
        return instant; // transitions unknown: every instant must be asked about
    }
    icu::TimeZoneTransition transition;
    // `false` leaves out a transition exactly at `instant`, so a caller that passes the last
    // result back in moves forward.
    if (!zone->getNextTransition(toUDate(instant), false, transition)) {
        return std::numeric_limits<Instant>::infinity();
    }
    return transition.getTime() / 1000.0;
}

ZonedCalendar::Date ZonedCalendar::date(Instant instant) const {
    icu::Calendar& calendar = *m_icu->calendar;
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(toUDate(instant), status);
    // Each field works on its own copy of the status, so one that fails gives 0 without spoiling
    // the next, while a failed setTime makes them all 0. The shift applies only on success, which
    // keeps a failed month at 0 instead of 1.
    const auto field = [&](UCalendarDateFields name, int shift) {
        UErrorCode fieldStatus = status;
        const int value = calendar.get(name, fieldStatus);
        return U_FAILURE(fieldStatus) ? 0 : value + shift;
    };
    // ICU counts months from 0.
    return {field(UCAL_EXTENDED_YEAR, 0), field(UCAL_MONTH, 1), field(UCAL_DATE, 0),
            field(UCAL_DAY_OF_WEEK, 0)};
}

int ZonedCalendar::firstWeekday() const {
    UErrorCode status = U_ZERO_ERROR;
    const UCalendarDaysOfWeek first = m_icu->calendar->getFirstDayOfWeek(status);
    return U_FAILURE(status) ? UCAL_MONDAY : int(first);
}

std::string ZonedCalendar::format(Instant instant, std::string_view pattern) const {
    // The map's transparent comparison looks the view up without building a string. Entries are
    // never dropped, so patterns should come from a small fixed set.
    auto found = m_icu->formatters.find(pattern);
    if (found == m_icu->formatters.end()) {
        UErrorCode status = U_ZERO_ERROR;
        auto formatter =
            std::make_unique<icu::SimpleDateFormat>(unicode(pattern), m_icu->locale, status);
        if (U_FAILURE(status)) {
            throw std::invalid_argument("bad date pattern: " + std::string(pattern));
        }
        // Without this the formatter would write times in the process's default zone.
        formatter->setCalendar(*m_icu->calendar); // copies the calendar with its zone
        found = m_icu->formatters.emplace(std::string(pattern), std::move(formatter)).first;
    }
    icu::UnicodeString text;
    found->second->format(toUDate(instant), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace skelvane
