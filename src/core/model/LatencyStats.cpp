/*
 * Reduces a set of measurements, or a pair of counts, to a single figure. The vectors arrive by
 * value, so sorting them leaves the caller's order alone, and no values or no echoes sent give an
 * absent result rather than 0.
 */
#include "model/LatencyStats.h"

#include <algorithm>
#include <cmath>

namespace skelvane::LatencyStats {

std::optional<double> median(std::vector<double> values) {
    if (values.empty()) {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (n % 2 == 1) {
        return values[n / 2];
    }
    return (values[n / 2 - 1] + values[n / 2]) * 0.5;
}

std::optional<double> percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    const auto n = static_cast<double>(values.size());
    // A p that is not a number is treated like 0: the smallest value.
    const double fraction = (p > 0) ? std::min(p, 100.0) / 100.0 : 0.0;
    // Ranks count from 1: five values at p = 50 give ceil(2.5) = 3, hence index 2. At p = 0 the
    // rank is 0, and the clamp lifts index -1 to 0.
    const double rank = std::ceil(n * fraction);
    const double position = std::clamp(rank - 1, 0.0, n - 1);
    return values[static_cast<std::size_t>(position)];
}

std::optional<double> loss(std::int64_t sent, std::int64_t received) {
    if (sent < 1) {
        return std::nullopt;
    }
    // More replies than echoes count as no loss.
    const std::int64_t lost = std::max<std::int64_t>(sent - received, 0);
    return static_cast<double>(lost) / static_cast<double>(sent);
}

} // namespace skelvane::LatencyStats
