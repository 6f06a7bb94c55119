/*
 * Keeps both ends of the quiet hours within one day and tests a local minute against them, also
 * across midnight.
 */
#include "alerts/QuietHours.h"

#include "texts/ZonedCalendar.h"

namespace skelvane {

namespace {

std::int64_t minuteOfDay(std::int64_t minute) {
    const std::int64_t remainder = minute % QuietHours::minutesPerDay;
    return remainder < 0 ? remainder + QuietHours::minutesPerDay : remainder;
}

} // namespace

QuietHours::QuietHours(std::int64_t startMinute, std::int64_t endMinute)
    : startMinute(minuteOfDay(startMinute)), endMinute(minuteOfDay(endMinute)) {}

bool QuietHours::contains(Instant instant, std::string_view timeZone) const {
    if (startMinute == endMinute) {
        return false;
    }
    const std::int64_t m = ZonedCalendar(timeZone).minuteOfDay(instant);
    if (startMinute < endMinute) {
        return startMinute <= m && m < endMinute;
    }
    // Spans midnight: with 1320 to 420 (22:00 to 07:00), minute 1410 passes the first test, 419
    // the second and 420 neither.
    return m >= startMinute || m < endMinute;
}

} // namespace skelvane
