#include "updates/UpdateFeed.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace skelvane {

namespace {

constexpr long largestComponent = 999'999'999;
constexpr std::size_t longestPage = 2000;

// An http or https address with a host, and nothing in it that a URL may not carry bare.
bool isWebAddress(std::string_view page) {
    std::string lower(page.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t hostStart = lower.starts_with("https://")  ? 8
                                  : lower.starts_with("http://") ? 7
                                                                 : 0;
    if (hostStart == 0 || page.size() <= hostStart || page.size() > longestPage ||
        page[hostStart] == '/') {
        return false;
    }
    return std::none_of(page.begin(), page.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\';
    });
}

} // namespace

std::optional<std::vector<long>> versionNumbers(std::string_view version) {
    std::vector<long> numbers;
    long current = 0;
    bool digits = false;
    for (const char c : version) {
        if (c == '.') {
            if (!digits) {
                return std::nullopt;
            }
            numbers.push_back(current);
            current = 0;
            digits = false;
        } else if (c >= '0' && c <= '9') {
            current = current * 10 + (c - '0');
            digits = true;
            if (current > largestComponent) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    numbers.push_back(current);
    return numbers;
}

bool isNewerVersion(std::string_view offered, std::string_view running) {
    auto a = versionNumbers(offered);
    auto b = versionNumbers(running);
    if (!a || !b) {
        return false;
    }
    const std::size_t length = std::max(a->size(), b->size());
    a->resize(length, 0);
    b->resize(length, 0);
    return *a > *b;
}

std::variant<UpdateFeed, std::string> UpdateFeed::parse(std::string_view text) {
    const nlohmann::json feed = nlohmann::json::parse(text, nullptr, false);
    if (!feed.is_object()) {
        return std::string("not a JSON object");
    }
    const auto version = feed.find("version");
    const auto page = feed.find("downloadPage");
    if (version == feed.end() || !version->is_string()) {
        return std::string("no version text");
    }
    if (page == feed.end() || !page->is_string()) {
        return std::string("no downloadPage text");
    }
    UpdateFeed parsed{version->get<std::string>(), page->get<std::string>()};
    if (!versionNumbers(parsed.version)) {
        return std::string("the version is not dotted numbers");
    }
    if (!isWebAddress(parsed.downloadPage)) {
        return std::string("the downloadPage is not an http or https address");
    }
    return parsed;
}

} // namespace skelvane
