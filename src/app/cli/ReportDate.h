#pragma once

#include "model/Instant.h"

#include <unicode/calendar.h>

#include <optional>
#include <string>

namespace skelvane {

// A date of --report: "now" in any case; an internet date-time with its zone
// ("2026-01-05T10:00:00Z", "2026-01-05T10:00:00+01:00"; no fractions); or year, month and day
// joined by "-", read in the calendar (its zone included): the start of that day, or with
// `endOfDay` the start of the next.
struct ReportDate {
    std::optional<Instant> instant; // absent when the text gives no date
    // The text has the form of a date that the calendar does not have ("2026-02-30",
    // "2025-13-05"); such a date is refused rather than rolled over into another.
    bool noSuchDay = false;
};
ReportDate parseReportDate(const std::string& text, bool endOfDay, Instant now,
                           icu::Calendar& calendar);

} // namespace skelvane
