/*
 * Turns a speed test's JSON output into optional figures, and derives megabits and a pass or fail
 * from them. The parser looks up each figure by key through firstNumber, which hands what it finds
 * to numberFrom, and that accepts JSON numbers as well as numbers written as strings. An unusable
 * value counts as missing, so only the lack of both throughputs, or output that is no object,
 * fails the whole parse.
 */
#include "speedtest/SpeedTestResult.h"

#include "texts/JsonText.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <initializer_list>

namespace skelvane {

namespace {

// Decimal notation only: sign, digits with an optional point, optional exponent. No blanks,
// units, hexadecimal, infinities or NaN.
bool isDecimalNumber(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and an
    // empty text do not.
    if (mantissa == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        if (digits() == 0) {
            return false;
        }
    }
    return i == text.size();
}

std::optional<double> numberFrom(const nlohmann::json& value) {
    if (value.is_number()) {
        return value.get<double>();
    }
    if (!value.is_string()) {
        return std::nullopt;
    }
    std::string_view text = value.get_ref<const std::string&>();
    if (!isDecimalNumber(text)) {
        return std::nullopt;
    }
    // std::from_chars takes a leading minus but no plus, so "+48.2" is read as "48.2". The check
    // above has already ensured that the text is not empty.
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // A well-formed number can still be out of range: "1e999" gives an error here and counts as
    // absent.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

// Tries the keys in order of preference and moves on when one is missing or its value is no
// number, so a null "responsiveness" still lets "dl_responsiveness" be used.
std::optional<double> firstNumber(const nlohmann::json& object,
                                  std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto found = object.find(key);
        if (found == object.end()) {
            continue;
        }
        if (auto number = numberFrom(*found)) {
            return number;
        }
    }
    return std::nullopt;
}

std::optional<double> inMegabits(std::optional<double> bps) {
    if (!bps) {
        return std::nullopt;
    }
    return *bps / 1'000'000;
}

} // namespace

std::optional<SpeedTestResult> SpeedTestResult::parse(std::string_view output) {
    const auto json = JsonText::parse(output);
    if (!json.is_object()) {
        return std::nullopt;
    }
    SpeedTestResult result;
    result.downloadBps = firstNumber(json, {"dl_throughput"});
    result.uploadBps = firstNumber(json, {"ul_throughput"});
    if (!result.downloadBps && !result.uploadBps) {
        return std::nullopt;
    }
    result.baseRTTMs = firstNumber(json, {"base_rtt"});
    result.responsivenessRPM = firstNumber(json, {"responsiveness", "dl_responsiveness"});
    if (const auto name = json.find("interface_name"); name != json.end() && name->is_string()) {
        result.interfaceName = name->get<std::string>();
    }
    return result;
}

std::optional<double> SpeedTestResult::downloadMbps() const {
    return inMegabits(downloadBps);
}

std::optional<double> SpeedTestResult::uploadMbps() const {
    return inMegabits(uploadBps);
}

std::optional<bool> SpeedTestResult::meetsMinimum(std::optional<double> minimumMbps) const {
    // The negated comparison also turns away NaN, which a plain test for <= 0 would let through.
    if (!minimumMbps || !(*minimumMbps > 0)) {
        return std::nullopt;
    }
    const auto download = downloadMbps();
    if (!download) {
        return std::nullopt;
    }
    return *download >= *minimumMbps;
}

} // namespace skelvane
