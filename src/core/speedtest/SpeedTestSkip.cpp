/*
 * Maps each reason for not starting a speed test to the sentence the user reads.
 */
#include "speedtest/SpeedTestSkip.h"

namespace skelvane {

std::string_view message(SpeedTestSkip reason) {
    switch (reason) {
    case SpeedTestSkip::expensivePath:
        return "Skipped: this connection is marked as expensive (a phone hotspot or similar).";
    case SpeedTestSkip::constrainedPath:
        return "Skipped: Low Data Mode is on for this network.";
    case SpeedTestSkip::outage:
        return "Skipped: the connection is down.";
    case SpeedTestSkip::alreadyRunning:
        return "A speed test is already running.";
    }
    // Reached only by a value outside the enumeration; without a default case, compilers can warn
    // when a new reason lacks its text.
    return {};
}

} // namespace skelvane
