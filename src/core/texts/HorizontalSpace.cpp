/*
 * Trims white space by comparing whole UTF-8 sequences at both ends of a view, so nothing is
 * copied and the result points into the caller's text.
 */
#include "texts/HorizontalSpace.h"

#include <array>

namespace skelvane {

namespace {

constexpr std::array<std::string_view, 18> horizontalSpaces{
    "\t",     " ",      "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
    "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000"};

} // namespace

std::string_view trimHorizontalSpace(std::string_view text) {
    bool trimmed = true;
    // Repeats until a full pass removes nothing, since the table order need not match the text:
    // with a blank and then a tab in front, the first pass takes the blank and the second the tab.
    while (trimmed && !text.empty()) {
        trimmed = false;
        for (const auto space : horizontalSpaces) {
            if (text.starts_with(space)) {
                text.remove_prefix(space.size());
                trimmed = true;
            }
            if (text.ends_with(space)) {
                text.remove_suffix(space.size());
                trimmed = true;
            }
        }
    }
    return text;
}

} // namespace skelvane
