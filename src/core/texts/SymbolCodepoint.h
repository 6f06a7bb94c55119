#pragma once

#include <optional>
#include <string_view>

namespace skelvane {

// The views name their symbols ("wifi", "exclamationmark.triangle.fill"); on Linux each is drawn
// as one glyph of the Material Icons font. A variable symbol can be asked for with the fraction
// of it lit (the Wi-Fi glyph with no bars lit is "wifi" at 0). Absent for a name, or a name and
// value, that has no glyph.
std::optional<char32_t> symbolCodepoint(std::string_view name,
                                        std::optional<double> variableValue = std::nullopt);

} // namespace skelvane
