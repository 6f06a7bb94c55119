#pragma once

#include "model/Instant.h"
#include "texts/ZonedCalendar.h"

#include <string>
#include <string_view>

namespace skelvane::RelativeDayText {

// A time of day relative to `now` in the given time zone: "Today 14:05", "Yesterday 23:59",
// "Mon 3 Jun 14:05", or with the year when the instant lies in another year
// ("Fri 29 Dec 2023 22:10"); with `seconds` the time reads "14:05:09". Later instants follow the
// same rules. `timeZone` is an IANA zone ID (std::invalid_argument when unknown); `locale` names
// the date conventions, "en_GB" throughout this program.
std::string format(Instant instant, Instant now, std::string_view timeZone, std::string_view locale,
                   bool seconds);
// The same in the zone and locale of `calendar`.
std::string format(Instant instant, Instant now, const ZonedCalendar& calendar, bool seconds);

} // namespace skelvane::RelativeDayText
