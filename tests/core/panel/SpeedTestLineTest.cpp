/*
 * Pins the line about the last speed test and whether that result is below the user's minimum.
 * Each case feeds one input to both calls, so the text and the flag are checked to agree. The
 * input combines a running flag, a skip reason, the stored result and the minimum in Mbps.
 */
#include "panel/SpeedTestLine.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// Noon of Wednesday 12 June 2024 (UTC).
constexpr Instant noon = 1'718'193'600;

// Rates are given in Mbps and stored in bits per second. A missing one stays unset and shows as
// "-". The time is 55 minutes before noon, hence "Today 11:05".
std::optional<StoredSpeedTest> test(std::optional<double> downMbps, std::optional<double> upMbps) {
    StoredSpeedTest stored;
    stored.time = noon - 3300;
    if (downMbps) {
        stored.result.downloadBps = *downMbps * 1e6;
    }
    if (upMbps) {
        stored.result.uploadBps = *upMbps * 1e6;
    }
    return stored;
}

TEST(SpeedTestLineTest, DetailAndBelowMinimum) {
    using Input = SpeedTestLine::Input;
    struct Case {
        const char* name;
        Input input;
        const char* detail;
        bool below;
    };
    // A running test comes first, then a skip reason, then the result. In the first two the flag
    // stays false although 5 is under 30. The comparison is strict, so 30 against 30 passes, and a
    // minimum of 0 turns it off.
    const Case cases[] = {
        {"before any test", {}, "Not run yet", false},
        {"running", {true, std::nullopt, test(5, 1), 30}, "Testing, about 20 seconds", false},
        {"a skip reason ahead of the result",
         {false, "The connection is down.", test(5, 1), 30},
         "The connection is down.",
         false},
        {"below the minimum",
         {false, std::nullopt, test(12.4, 1), 30},
         "12.4 Mbps down, below your 30 Mbps",
         true},
        {"equal to the minimum",
         {false, std::nullopt, test(30, 10.04), 30},
         "30 Mbps down, 10 up · Today 11:05",
         false},
        {"no minimum set",
         {false, std::nullopt, test(0.5, 0.2), 0},
         "0.5 Mbps down, 0.2 up · Today 11:05",
         false},
        {"no download with a minimum",
         {false, std::nullopt, test(std::nullopt, 3), 30},
         "- down, 3 up · Today 11:05",
         false},
        {"no upload",
         {false, std::nullopt, test(52.3, std::nullopt), 0},
         "52.3 Mbps down, - up · Today 11:05",
         false},
    };
    const ZonedCalendar calendar("UTC");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpeedTestLine::detail(c.input, noon, calendar), c.detail);
        EXPECT_EQ(SpeedTestLine::belowMinimum(c.input), c.below);
    }
}

} // namespace
} // namespace skelvane
