#pragma once

#include "model/Instant.h"

#include <chrono>

#include <time.h>

namespace skelvane {

// The wall-clock time now, as every stored and printed instant counts it.
inline Instant systemNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Seconds on a clock that only moves forward and counts through suspend, from an unknown
// start: what the wall clock is checked against.
inline double bootClockNow() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace skelvane
