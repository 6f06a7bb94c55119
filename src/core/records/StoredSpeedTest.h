#pragma once

#include "model/Instant.h"
#include "speedtest/SpeedTestResult.h"

namespace skelvane {

// A speed test as logged; `time` is when it started.
struct StoredSpeedTest {
    Instant time = 0;
    SpeedTestResult result;

    bool operator==(const StoredSpeedTest&) const = default;
};

} // namespace skelvane
