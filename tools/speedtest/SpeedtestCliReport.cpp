/*
 * Turns the JSON printed by speedtest-cli into a SpeedTestResult and writes such a result out
 * again under the tool's own keys. Reading is tolerant: a missing or unusable value becomes an
 * absent optional, and toolOutput then omits its key. Only input without a usable speed is
 * rejected as a whole.
 */
#include "SpeedtestCliReport.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace skelvane {

namespace {

std::optional<double> positiveNumber(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number()) {
        return std::nullopt;
    }
    const double value = found->get<double>();
    return std::isfinite(value) && value > 0 ? std::optional<double>(value) : std::nullopt;
}

} // namespace

std::optional<SpeedtestCliReport> SpeedtestCliReport::read(std::string_view json) {
    // The last argument turns exceptions off: malformed text yields a discarded value, which is
    // not an object and so fails the next check.
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (!root.is_object()) {
        return std::nullopt;
    }
    SpeedtestCliReport report;
    report.result.downloadBps = positiveNumber(root, "download");
    report.result.uploadBps = positiveNumber(root, "upload");
    report.result.baseRTTMs = positiveNumber(root, "ping");
    // A ping alone is no result, but one speed is enough: a download of 0 with an upload of
    // 5000000 keeps just the upload.
    if (!report.result.downloadBps && !report.result.uploadBps) {
        return std::nullopt;
    }
    const auto server = root.find("server");
    if (server != root.end() && server->is_object()) {
        const auto host = server->find("host");
        // The type is checked first because get_ref throws on a value that is not a string.
        if (host != server->end() && host->is_string() &&
            !host->get_ref<const std::string&>().empty()) {
            report.serverHost = host->get<std::string>();
        }
    }
    return report;
}

std::string toolOutput(const SpeedTestResult& result) {
    // Starts as an object so that a result without values prints as {} and not as null.
    nlohmann::json output = nlohmann::json::object();
    const auto put = [&](const char* key, const auto& value) {
        if (value) {
            output[key] = *value;
        }
    };
    put("dl_throughput", result.downloadBps);
    put("ul_throughput", result.uploadBps);
    put("base_rtt", result.baseRTTMs);
    put("responsiveness", result.responsivenessRPM);
    put("interface_name", result.interfaceName);
    // Replacing invalid UTF-8 keeps an odd interface name from failing the whole result.
    return output.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace skelvane
