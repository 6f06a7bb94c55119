/*
 * Covers both ends of the adapter: SpeedtestCliReport::read turns speedtest-cli's JSON into a
 * result and a server host, and toolOutput prints a result as the line that SpeedTestResult::parse
 * reads. The first test is a table of good and bad inputs, the second a round trip.
 */
#include "SpeedtestCliReport.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// The shape speedtest-cli prints with --json.
constexpr const char* cliOutput = R"({"download": 93061233.49, "upload": 19872014.2,
    "ping": 12.874, "server": {"url": "https://example.net/speedtest/upload.php",
    "host": "example.net:8080", "id": "1234", "latency": 12.874}, "timestamp":
    "2024-01-01T12:00:00Z", "bytes_sent": 25165824, "bytes_received": 116540612,
    "share": null, "client": {"ip": "203.0.113.9"}})";

TEST(SpeedtestCliReportTest, Read) {
    struct Case {
        const char* name;
        const char* json;
        // Empty means that read must reject the input altogether. A report with only one speed is
        // still accepted, and its zero upload and ping become empty fields, not measurements of 0.
        std::optional<SpeedTestResult> result;
        std::optional<std::string> host;
    };
    const Case cases[] = {
        {"a full report", cliOutput, SpeedTestResult{93061233.49, 19872014.2, 12.874, {}, {}},
         "example.net:8080"},
        {"download only (upload 0: not measured)", R"({"download": 5e7, "upload": 0, "ping": 0})",
         SpeedTestResult{5e7, {}, {}, {}, {}}, std::nullopt},
        {"no speeds", R"({"download": 0, "upload": 0, "ping": 9, "server": {"host": "a:1"}})",
         std::nullopt, std::nullopt},
        {"speeds as text", R"({"download": "5e7", "upload": "1e7"})", std::nullopt, std::nullopt},
        {"an array", "[1, 2]", std::nullopt, std::nullopt},
        {"not JSON", "Cannot retrieve speedtest configuration", std::nullopt, std::nullopt},
        {"empty", "", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = SpeedtestCliReport::read(c.json);
        // Has to stop the case on a mismatch, because the block below dereferences c.result
        // whenever there is a report.
        ASSERT_EQ(report.has_value(), c.result.has_value());
        if (report) {
            EXPECT_EQ(report->result, *c.result);
            EXPECT_EQ(report->serverHost, c.host);
        }
    }
}

// Whatever the adapter prints, the runner reads back as the same result.
TEST(SpeedtestCliReportTest, ToolOutputReadsBackAsTheSameResult) {
    // Each result leaves out different fields, so the round trip also shows that an empty field
    // comes back empty and not as 0.
    const SpeedTestResult results[] = {
        {93061233.49, 19872014.2, 12.874, std::nullopt, "wlp2s0"},
        {5e7, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, 1e6, 0.25, 850, "eth0"},
    };
    for (const SpeedTestResult& result : results) {
        const std::string line = toolOutput(result);
        SCOPED_TRACE(line);
        // A line break inside the output would split one result into two lines.
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(SpeedTestResult::parse(line), result);
    }
    // Pins the exact text as well, which a round trip cannot: empty fields are left out rather
    // than printed as null, and 5e7 is written as 50000000.0.
    EXPECT_EQ(toolOutput(results[1]), R"({"dl_throughput":50000000.0})");
}

} // namespace
} // namespace skelvane
