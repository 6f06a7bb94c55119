/*
 * Turns a period choice into a time span by moving an ICU calendar to local midnights. span makes
 * one calendar for the zone and hands it to startOfDay, which sets it anew on every call, so the
 * calls don't depend on each other.
 */
#include "report/ReportPeriod.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <memory>

namespace skelvane {

namespace {

// The start of the day of `instant` in the calendar, moved by `days` whole days.
Instant startOfDay(icu::Calendar& calendar, Instant instant, int days) {
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts in milliseconds and Instant in seconds, hence the factor here and the division at
    // the end.
    calendar.setTime(instant * 1000, status);
    calendar.set(UCAL_HOUR_OF_DAY, 0);
    calendar.set(UCAL_MINUTE, 0);
    calendar.set(UCAL_SECOND, 0);
    calendar.set(UCAL_MILLISECOND, 0);
    const UDate today = calendar.getTime(status);
    // Moves by calendar date and not by 86400 s, so the result stays at midnight across a clock
    // change.
    calendar.add(UCAL_DATE, days, status);
    const UDate moved = calendar.getTime(status);
    return (U_SUCCESS(status) ? moved : today) / 1000;
}

} // namespace

std::string_view title(ReportPeriod period) {
    switch (period) {
    case ReportPeriod::last7Days:
        return "Last 7 days";
    case ReportPeriod::last30Days:
        return "Last 30 days";
    case ReportPeriod::last90Days:
        return "Last 90 days";
    case ReportPeriod::everything:
        return "Everything recorded";
    }
    return "";
}

TimeSpan span(ReportPeriod period, Instant now, std::optional<Instant> firstSample,
              const std::string& zone) {
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)), status);
    const Instant today = startOfDay(calendar, now, 0);
    Instant start = today;
    switch (period) {
    case ReportPeriod::last7Days:
        // Today is one of the seven days: on 10 March the start is 4 March 00:00.
        start = startOfDay(calendar, now, -6);
        break;
    case ReportPeriod::last30Days:
        start = startOfDay(calendar, now, -29);
        break;
    case ReportPeriod::last90Days:
        start = startOfDay(calendar, now, -89);
        break;
    case ReportPeriod::everything:
        if (firstSample) {
            // With a first sample dated tomorrow, min falls back to today's start.
            start = std::min(today, startOfDay(calendar, *firstSample, 0));
        }
        break;
    }
    return TimeSpan(start, now);
}

} // namespace skelvane
