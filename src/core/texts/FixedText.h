#pragma once

#include <charconv>
#include <string>

namespace skelvane {

// The value in fixed notation with the given decimals, rounded from the stored value as printf's
// "%.Nf" rounds it, with a point whatever the process locale.
inline std::string fixedText(double value, int decimals) {
    char buffer[400]; // enough for any double in fixed notation
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

} // namespace skelvane
