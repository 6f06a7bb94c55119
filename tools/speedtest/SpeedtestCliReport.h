#pragma once

#include "speedtest/SpeedTestResult.h"

#include <optional>
#include <string>
#include <string_view>

namespace skelvane {

// What speedtest-cli reports with "--json": speeds in bits per second ("download", "upload"),
// the idle round trip in milliseconds ("ping") and the server it measured against.
struct SpeedtestCliReport {
    SpeedTestResult result; // without the interface name, which speedtest-cli does not give
    std::optional<std::string> serverHost; // "name:port"

    // Absent when the text is not a JSON object or has neither speed. A speed of 0 means the
    // direction was not measured and is left out, like any value that is not a positive number.
    static std::optional<SpeedtestCliReport> read(std::string_view json);
};

// The result as one line of compact JSON with the keys of the speed-test tool's "-c" output:
// "dl_throughput", "ul_throughput" (bits per second), "base_rtt" (milliseconds),
// "responsiveness" (round trips per minute) and "interface_name"; absent values are left out.
std::string toolOutput(const SpeedTestResult& result);

} // namespace skelvane
