/*
 * Converts the minimum download between the stored number and the field's text, with 0 standing
 * for "none set" in both directions.
 */
#include "settings/MinimumDownload.h"

#include "speedtest/SpeedText.h"

#include <charconv>
#include <cmath>

namespace skelvane::MinimumDownload {

std::string text(double storedMbps) {
    // Written as a negation so that NaN gives the empty text too.
    if (!(storedMbps > 0)) {
        return {};
    }
    std::string speed = SpeedText::mbps(storedMbps);
    constexpr std::string_view unit = " Mbps";
    for (auto at = speed.find(unit); at != std::string::npos; at = speed.find(unit)) {
        speed.erase(at, unit.size());
    }
    return speed;
}

double parse(std::string_view typed) {
    std::string text(typed);
    for (char& c : text) {
        if (c == ',') {
            c = '.';
        }
    }
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return 0;
    }
    const auto last = text.find_last_not_of(" \t");
    // A view into the local copy, which has to outlive it.
    std::string_view number(text.data() + first, last - first + 1);
    // from_chars doesn't accept a leading plus sign, so it is taken off first.
    if (number.front() == '+') {
        number.remove_prefix(1);
    }
    double value = 0;
    // The end is compared with the text's end to reject leftovers: "36.5x" stops before the "x"
    // and stores 0.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars also reads "inf" and "nan"; a count of megabits has to be a finite number.
    if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
        !std::isfinite(value) || value < 0) {
        return 0;
    }
    return value + 0.0; // "-0" stores 0
}

} // namespace skelvane::MinimumDownload
