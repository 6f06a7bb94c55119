#pragma once

#include "model/Instant.h"

#include <cstdint>
#include <string_view>

namespace skelvane {

// The part of each day in which no alert is posted, in minutes of the day; the end may lie before
// the start, and then the quiet hours span midnight.
struct QuietHours {
    static constexpr std::int64_t minutesPerDay = 1440;

    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;

    QuietHours() = default;
    // Brings each minute into 0 to 1439 modulo a day: 1500 becomes 60, -60 becomes 1380.
    QuietHours(std::int64_t startMinute, std::int64_t endMinute);

    // Whether the wall-clock time of the instant in the IANA zone `timeZone` lies inside: from the
    // start minute, up to but not including the end minute. Equal start and end contain nothing.
    // Throws std::invalid_argument for an unknown zone.
    bool contains(Instant instant, std::string_view timeZone) const;

    bool operator==(const QuietHours&) const = default;
};

} // namespace skelvane
