/*
 * Cuts a text after a number of user-visible characters by stepping an ICU character iterator from
 * boundary to boundary.
 */
#include "texts/GraphemePrefix.h"

#include <unicode/brkiter.h>

#include <memory>

namespace skelvane {

icu::UnicodeString graphemePrefix(const icu::UnicodeString& text, std::size_t limit) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> graphemes(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without an iterator the text is returned uncut.
    if (U_FAILURE(status)) {
        return text;
    }
    graphemes->setText(text);
    int32_t boundary = graphemes->first();
    for (std::size_t count = 0; count < limit && boundary != icu::BreakIterator::DONE; ++count) {
        boundary = graphemes->next();
    }
    // DONE means the text ran out before the limit; a limit of 0 leaves the boundary at 0 and
    // gives an empty text.
    return boundary == icu::BreakIterator::DONE ? text : icu::UnicodeString(text, 0, boundary);
}

} // namespace skelvane
