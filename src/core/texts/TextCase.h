#pragma once

#include <string>
#include <string_view>

namespace skelvane {

// The text with ASCII capitals lowered; other bytes unchanged. For matching option words and
// setting values, which are all ASCII.
inline std::string lowerCased(std::string_view text) {
    std::string lower(text);
    for (auto& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

} // namespace skelvane
