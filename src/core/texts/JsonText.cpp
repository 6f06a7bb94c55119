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

nlohmann::json parse(std::string_view text) {
    // The callback sees each container open with the number of containers around it. Parsing
    // itself does not recurse, so it goes on to the end; keeping nothing once too deep holds the
    // memory down, and the whole text then counts as malformed.
    bool tooDeep = false;
    const nlohmann::json::parser_callback_t limit =
        [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
            if ((event == nlohmann::json::parse_event_t::array_start ||
                 event == nlohmann::json::parse_event_t::object_start) &&
                depth >= maxDepth) {
                tooDeep = true;
            }
            return !tooDeep;
        };
    nlohmann::json value = nlohmann::json::parse(text, limit, /*allow_exceptions=*/false);
    if (tooDeep) {
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    return value;
}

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
