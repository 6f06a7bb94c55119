/*
 * Formats a duration by flooring it to whole seconds once and then using integer division, so
 * larger units are cut off, not rounded.
 */
#include "texts/DurationText.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace skelvane::DurationText {

namespace {

std::int64_t wholeSeconds(double seconds) {
    const double floored = std::floor(seconds);
    // Written as a negation so that NaN, which fails every ordered comparison, also ends up as 0.
    if (!(floored > 0)) {
        return 0;
    }
    // 2^63 is the first double above the 64-bit range.
    if (floored >= 9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(floored);
}

std::string pair(std::int64_t major, const char* majorUnit, std::int64_t minor,
                 const char* minorUnit) {
    std::string text = std::to_string(major) + majorUnit;
    // A zero minor unit is dropped: 7200 s reads "2 h".
    if (minor != 0) {
        text += " " + std::to_string(minor) + minorUnit;
    }
    return text;
}

} // namespace

std::string format(double seconds) {
    const std::int64_t n = wholeSeconds(seconds);
    if (n < 60) {
        return std::to_string(n) + " s";
    }
    if (n < 3600) {
        return std::to_string(n / 60) + " min";
    }
    if (n < 86400) {
        return pair(n / 3600, " h", (n / 60) % 60, " min");
    }
    // For 90061 s this gives 1 day and 25 % 24 = 1 hour, "1 d 1 h".
    return pair(n / 86400, " d", (n / 3600) % 24, " h");
}

} // namespace skelvane::DurationText
