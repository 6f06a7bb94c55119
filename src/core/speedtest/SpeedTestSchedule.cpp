/*
 * Decides by elapsed time whether a scheduled speed test is due, and separately whether present
 * conditions rule one out. Neither function keeps state, so the caller supplies the last test and
 * the conditions.
 */
#include "speedtest/SpeedTestSchedule.h"

namespace skelvane::SpeedTestSchedule {

bool isDue(std::int64_t everyHours, std::optional<Instant> last, Instant now) {
    // Comes before the check for a last test, so 0 hours is not due even when no test has run.
    if (everyHours < 1) {
        return false;
    }
    if (!last) {
        return true;
    }
    // In floating point, so that no hour count can overflow.
    return now - *last >= static_cast<double>(everyHours) * 3600;
}

std::optional<SpeedTestSkip> skipReason(bool expensive, bool constrained, bool outageOpen,
                                        bool running) {
    if (running) {
        return SpeedTestSkip::alreadyRunning;
    }
    if (outageOpen) {
        return SpeedTestSkip::outage;
    }
    if (expensive) {
        return SpeedTestSkip::expensivePath;
    }
    if (constrained) {
        return SpeedTestSkip::constrainedPath;
    }
    return std::nullopt;
}

} // namespace skelvane::SpeedTestSchedule
