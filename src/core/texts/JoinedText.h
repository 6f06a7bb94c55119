#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace skelvane {

// The parts in order with the separator between them; leading empty parts add no separator.
inline std::string joinedText(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) {
            text += separator;
        }
        text += part;
    }
    return text;
}

} // namespace skelvane
