#pragma once

#include "model/Instant.h"
#include "records/StoredSpeedTest.h"
#include "texts/ZonedCalendar.h"

#include <optional>
#include <string>

// The second line of the panel's speed-test row, from what the speed-test runner publishes.
namespace skelvane::SpeedTestLine {

// What the runner publishes, and the plan's minimum download (0 or less: none set).
struct Input {
    bool running = false;
    std::optional<std::string> message;
    std::optional<StoredSpeedTest> latest;
    double minimumDownloadMbps = 0;
};

// The latest download is known and strictly below a minimum that is set, and no test is running
// and no message stands in front of the result.
bool belowMinimum(const Input& input);

// "Testing, about 20 seconds", the runner's message, "Not run yet", "12.4 Mbps down, below your
// 30 Mbps", else "52.3 Mbps down, 10 up · Today 14:05".
std::string detail(const Input& input, Instant now, const ZonedCalendar& calendar);

} // namespace skelvane::SpeedTestLine
