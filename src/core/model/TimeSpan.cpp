/*
 * Cuts one span to another; spans that only touch, such as 0 to 10 and 10 to 20, give nothing.
 */
#include "model/TimeSpan.h"

#include <algorithm>

namespace skelvane {

std::optional<TimeSpan> TimeSpan::clipped(const TimeSpan& other) const {
    const Instant s = std::max(start, other.start);
    const Instant e = std::min(end, other.end);
    if (s < e) {
        return TimeSpan(s, e);
    }
    return std::nullopt;
}

} // namespace skelvane
