#include "speedtest/SpeedText.h"

#include "texts/FixedText.h"

#include <cmath>

namespace skelvane::SpeedText {

std::string mbps(std::optional<double> megabitsPerSecond) {
    if (!megabitsPerSecond || !std::isfinite(*megabitsPerSecond)) {
        return "-";
    }
    const double speed = *megabitsPerSecond;
    // Adding 0 turns a rounded -0 into 0, so a tiny negative reading never shows "-0".
    const double whole = std::round(speed) + 0.0;
    if (speed >= 100 || std::fabs(speed - whole) < 0.05) {
        return fixedText(whole, 0) + " Mbps";
    }
    return fixedText(speed, 1) + " Mbps";
}

} // namespace skelvane::SpeedText
