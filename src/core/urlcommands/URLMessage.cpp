#include "urlcommands/URLMessage.h"

#include <nlohmann/json.hpp>

namespace skelvane::URLMessage {

std::string encode(const std::vector<std::string>& urls) {
    // Arguments need not be UTF-8; replaced bytes still make no URL of ours that was none.
    return nlohmann::json(urls).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::vector<std::string>> decode(const std::string& message) {
    const nlohmann::json parsed = nlohmann::json::parse(message, nullptr, false);
    if (!parsed.is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> urls;
    for (const auto& element : parsed) {
        if (!element.is_string()) {
            return std::nullopt;
        }
        urls.push_back(element.get<std::string>());
    }
    return urls;
}

} // namespace skelvane::URLMessage
