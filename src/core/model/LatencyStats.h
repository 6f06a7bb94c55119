#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace skelvane::LatencyStats {

// Middle value, or the mean of the two middle values; absent for no values.
std::optional<double> median(std::vector<double> values);
// Nearest-rank percentile, p in percent (clamped to 0...100); absent for no values.
std::optional<double> percentile(std::vector<double> values, double p);
// Lost share of the echoes sent (never negative); absent when nothing was sent.
std::optional<double> loss(std::int64_t sent, std::int64_t received);

} // namespace skelvane::LatencyStats
