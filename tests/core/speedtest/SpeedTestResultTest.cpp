/*
 * Tests how the JSON printed by the speed test tool becomes a result and how that result is judged
 * against a minimum speed. Fields are read one by one, so a bad value leaves just its own field
 * absent. The result as a whole is absent when the text is not usable JSON or holds neither a
 * download nor an upload figure. The verdict on the minimum has three states: met, not met, or no
 * answer.
 */
#include "speedtest/SpeedTestResult.h"

#include <gtest/gtest.h>

#include <string>

namespace skelvane {
namespace {

TEST(SpeedTestResultTest, ReadsTheToolOutput) {
    const auto result =
        SpeedTestResult::parse(R"({"dl_throughput": 2.5e8, "ul_throughput": 20000000,
        "base_rtt": 12.5, "responsiveness": 850, "dl_responsiveness": 900,
        "interface_name": "wlan0", "other": [1, 2]})");
    ASSERT_TRUE(result);
    // Throughput is in bits per second: 2.5e8 / 1e6 = 250 Mbps.
    EXPECT_EQ(result->downloadMbps(), 250);
    EXPECT_EQ(result->uploadMbps(), 20);
    EXPECT_EQ(result->baseRTTMs, 12.5);
    // With both figures present, the general one wins over the 900 measured for the download.
    EXPECT_EQ(result->responsivenessRPM, 850);
    EXPECT_EQ(result->interfaceName, "wlan0");
}

TEST(SpeedTestResultTest, NumbersAsStrings) {
    struct Case {
        const char* name;
        const char* value;
        std::optional<double> expected;
    };
    // A string counts only if the whole of it is a finite decimal number. Blanks, units,
    // hexadecimal and words such as "inf" are refused, and so is "1e400", which is too large for a
    // double.
    const Case cases[] = {
        {"plain", R"("123.5")", 123.5},
        {"exponent", R"("1.5e3")", 1500},
        {"signed", R"("-2")", -2},
        {"leading blank", R"(" 123.5")", std::nullopt},
        {"trailing unit", R"("123.5 bps")", std::nullopt},
        {"empty", R"("")", std::nullopt},
        {"infinity", R"("inf")", std::nullopt},
        {"not a number", R"("nan")", std::nullopt},
        {"hexadecimal", R"("0x10")", std::nullopt},
        {"overflow", R"("1e400")", std::nullopt},
        {"bare point", R"(".")", std::nullopt},
        {"boolean", "true", std::nullopt},
        {"null", "null", std::nullopt},
        {"object", R"({"v": 1})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The valid upload keeps the result alive, so a refused download shows up as an absent
        // field and not as an absent result.
        const auto result = SpeedTestResult::parse(
            std::string(R"({"ul_throughput": 1, "dl_throughput": )") + c.value + "}");
        ASSERT_TRUE(result) << "the upload keeps the result";
        EXPECT_EQ(result->downloadBps, c.expected);
    }
}

// An unreadable general figure has the same effect as a missing one, and the download figure steps
// in. Without either the field stays absent.
TEST(SpeedTestResultTest, ResponsivenessFallsBack) {
    auto result = SpeedTestResult::parse(
        R"({"dl_throughput": 1, "responsiveness": "fast", "dl_responsiveness": 900})");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->responsivenessRPM, 900);
    result = SpeedTestResult::parse(R"({"dl_throughput": 1, "interface_name": 7})");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->interfaceName, std::nullopt);
    EXPECT_EQ(result->responsivenessRPM, std::nullopt);
}

TEST(SpeedTestResultTest, UnusableOutputIsAbsent) {
    // Some of these are valid JSON: an array, a bare number, and an object without throughput,
    // where a latency alone is not enough. The last row has a good download figure but is refused
    // for 100 nested arrays in a field that is otherwise ignored.
    const std::string outputs[] = {
        "",
        "not json",
        "[1, 2]",
        "42",
        R"({"base_rtt": 10, "interface_name": "eth0"})",
        R"({"dl_throughput": "fast", "ul_throughput": null})",
        R"({"dl_throughput": 1e400})",
        R"({"dl_throughput": 1)",
        "\xff\xfe{}",
        R"({"dl_throughput": 1, "extra": )" + std::string(100, '[') + std::string(100, ']') + "}",
    };
    for (const auto& output : outputs) {
        SCOPED_TRACE(output);
        EXPECT_EQ(SpeedTestResult::parse(output), std::nullopt);
    }
}

TEST(SpeedTestResultTest, HugeAndNegativeValuesAreKept) {
    const auto result = SpeedTestResult::parse(R"({"dl_throughput": -5, "ul_throughput": 1e300})");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->downloadBps, -5);
    EXPECT_EQ(result->uploadBps, 1e300);
    // A negative speed is still a measurement, so the answer is false and not absent.
    EXPECT_EQ(result->meetsMinimum(10), false);
}

TEST(SpeedTestResultTest, MeetsMinimum) {
    const SpeedTestResult thirty{30'000'000, std::nullopt, std::nullopt, std::nullopt,
                                 std::nullopt};
    // 29.9 Mbps is compared unrounded and misses a minimum of 30.
    const SpeedTestResult under{29'900'000, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    const SpeedTestResult uploadOnly{std::nullopt, 1e6, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(thirty.meetsMinimum(30), true);
    EXPECT_EQ(under.meetsMinimum(30), false);
    // A minimum of 0, below 0 or absent means that nothing was asked for, so there is no verdict.
    // A missing download has the same outcome.
    EXPECT_EQ(thirty.meetsMinimum(0), std::nullopt);
    EXPECT_EQ(thirty.meetsMinimum(-1), std::nullopt);
    EXPECT_EQ(thirty.meetsMinimum(std::nullopt), std::nullopt);
    EXPECT_EQ(uploadOnly.meetsMinimum(30), std::nullopt);
}

} // namespace
} // namespace skelvane
