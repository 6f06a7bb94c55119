/*
 * Words an instant as today, yesterday or a date, with all day arithmetic left to a ZonedCalendar.
 * The first overload only builds that calendar; the second does the work.
 */
#include "texts/RelativeDayText.h"

#include "texts/ZonedCalendar.h"

namespace skelvane::RelativeDayText {

std::string format(Instant instant, Instant now, std::string_view timeZone, std::string_view locale,
                   bool seconds) {
    return format(instant, now, ZonedCalendar(timeZone, locale), seconds);
}

std::string format(Instant instant, Instant now, const ZonedCalendar& calendar, bool seconds) {
    const std::string time = calendar.format(instant, seconds ? "HH:mm:ss" : "HH:mm");
    if (calendar.sameDay(instant, now)) {
        return "Today " + time;
    }
    // A calendar day back, not 86,400 s, so days of 23 or 25 hours count right.
    if (const auto yesterday = calendar.addingDays(now, -1);
        yesterday && calendar.sameDay(instant, *yesterday)) {
        return "Yesterday " + time;
    }
    // Yesterday was tested before the year, so on 1 January the day before still reads
    // "Yesterday", not a date with its year.
    const char* pattern = calendar.sameYear(instant, now) ? "EEE d MMM" : "EEE d MMM yyyy";
    return calendar.format(instant, pattern) + " " + time;
}

} // namespace skelvane::RelativeDayText
