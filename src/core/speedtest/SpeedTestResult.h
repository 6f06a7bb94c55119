#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skelvane {

// One speed test, as the speed-test tool reports it; any field may be missing.
struct SpeedTestResult {
    std::optional<double> downloadBps;
    std::optional<double> uploadBps;
    std::optional<double> baseRTTMs;
    std::optional<double> responsivenessRPM;
    std::optional<std::string> interfaceName;

    // The tool's JSON output; absent when it is not an object or has neither throughput.
    static std::optional<SpeedTestResult> parse(std::string_view output);

    std::optional<double> downloadMbps() const;
    std::optional<double> uploadMbps() const;
    // Absent when no minimum is set (absent or <= 0) or the download is unknown.
    std::optional<bool> meetsMinimum(std::optional<double> minimumMbps) const;

    bool operator==(const SpeedTestResult&) const = default;
};

} // namespace skelvane
