#include "speedtest/SpeedText.h"

#include <charconv>
#include <cmath>

namespace skelvane::SpeedText {

namespace {

// Fixed notation with the given decimals, rounded from the stored value as printf rounds it,
// independent of the process locale.
std::string fixed(double value, int decimals) {
    char buffer[400]; // enough for any double in fixed notation
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string mbps(std::optional<double> megabitsPerSecond) {
    if (!megabitsPerSecond || !std::isfinite(*megabitsPerSecond)) {
        return "-";
    }
    const double speed = *megabitsPerSecond;
    // Adding 0 turns a rounded -0 into 0, so a tiny negative reading never shows "-0".
    const double whole = std::round(speed) + 0.0;
    if (speed >= 100 || std::fabs(speed - whole) < 0.05) {
        return fixed(whole, 0) + " Mbps";
    }
    return fixed(speed, 1) + " Mbps";
}

} // namespace skelvane::SpeedText
