/*
 * Converts counts per state to JSON text and back, naming states through toText and fromText.
 * Decoding forgives unknown names but not bad values: one of those discards every count.
 */
#include "store/StateCountsText.h"

#include "texts/EnumText.h"
#include "texts/JsonText.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace skelvane::StateCountsText {

std::string encode(const StateCounts& counts) {
    // nlohmann's object keeps its members sorted by name, which is the stored order.
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [state, count] : counts) {
        object[std::string(toText(state))] = count;
    }
    try {
        // dump throws on a string that is not valid UTF-8; the fallback is an object without
        // counts.
        return object.dump();
    } catch (const nlohmann::json::exception&) {
        return "{}";
    }
}

StateCounts decode(std::string_view text) {
    const nlohmann::json object = JsonText::parse(text);
    if (!object.is_object()) {
        return {};
    }
    StateCounts counts;
    for (const auto& [name, value] : object.items()) {
        // An unsigned number also counts as an integer, so 9223372036854775808 needs the extra
        // test or it would wrap to a negative count. A value is tested before its name is looked
        // up, so a 1.5 under an unknown name still empties the result.
        if (!value.is_number_integer() ||
            (value.is_number_unsigned() &&
             value.get<std::uint64_t>() >
                 static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))) {
            return {};
        }
        if (const auto state = fromText<CycleState>(name)) {
            counts[*state] = value.get<std::int64_t>();
        }
    }
    return counts;
}

} // namespace skelvane::StateCountsText
