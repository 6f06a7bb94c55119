#pragma once

#include <optional>
#include <string>

namespace skelvane::SpeedText {

// A speed in megabits per second as "48.2 Mbps": a whole number from 100 on or within 0.05 of
// one, else one decimal; "-" when absent or not a finite number.
std::string mbps(std::optional<double> megabitsPerSecond);

} // namespace skelvane::SpeedText
