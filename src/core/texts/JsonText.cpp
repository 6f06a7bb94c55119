#include "texts/JsonText.h"

#include <cmath>

namespace skelvane::JsonText {

namespace {

bool allFinite(const nlohmann::json& value) {
    if (value.is_number_float()) {
        return std::isfinite(value.get<double>());
    }
    if (value.is_structured()) {
        for (const auto& item : value) {
            if (!allFinite(item)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

std::optional<std::string> pretty(const nlohmann::json& value) {
    // nlohmann writes a non-finite number as null; JSON has no such number, so refuse it.
    if (!allFinite(value)) {
        return std::nullopt;
    }
    try {
        // Objects are sorted maps, so keys come out in byte order; text is written as UTF-8.
        return value.dump(2, ' ', false, nlohmann::json::error_handler_t::strict) + "\n";
    } catch (const nlohmann::json::type_error&) {
        return std::nullopt;
    }
}

} // namespace skelvane::JsonText
