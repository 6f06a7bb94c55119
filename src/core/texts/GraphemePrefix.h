#pragma once

#include <unicode/unistr.h>

#include <cstddef>

namespace skelvane {

// The first `limit` grapheme clusters of the text (all of it when it has no more), so that a cut
// never takes a letter's accents away or splits an emoji.
icu::UnicodeString graphemePrefix(const icu::UnicodeString& text, std::size_t limit);

} // namespace skelvane
