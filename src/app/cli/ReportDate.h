#pragma once

#include "model/Instant.h"

#include <unicode/calendar.h>

#include <optional>
#include <string>

namespace skelvane {

// A date of --report: "now" in any case; an internet date-time with its zone
// ("2026-01-05T10:00:00Z", "2026-01-05T10:00:00+01:00"; no fractions); or year, month and day
// joined by "-", read in the calendar (its zone included): the start of that day, or with
// `endOfDay` the start of the next. Absent when the text is none of these. The calendar's own
// rules handle a month or day out of range ("2026-13-01" is 1 Jan 2027).
std::optional<Instant> parseReportDate(const std::string& text, bool endOfDay, Instant now,
                                       icu::Calendar& calendar);

} // namespace skelvane
