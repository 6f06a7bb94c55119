#pragma once

#include <string_view>

namespace skelvane {

// The text without the horizontal white space at either end: tabs and the space separators of
// Unicode (category Zs), in UTF-8. Line breaks stay.
std::string_view trimHorizontalSpace(std::string_view text);

} // namespace skelvane
