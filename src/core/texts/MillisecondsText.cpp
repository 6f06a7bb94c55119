/*
 * Formats round-trip times, choosing the precision by the unrounded value.
 */
#include "texts/MillisecondsText.h"

#include "texts/FixedText.h"

#include <cmath>

namespace skelvane::MillisecondsText {

std::string format(double milliseconds) {
    if (milliseconds < 10) {
        std::string text = fixedText(milliseconds, 1);
        if (text.ends_with(".0")) { // "3.0" and "10.0" lose the decimal
            text.resize(text.size() - 2);
        }
        return text + " ms";
    }
    // Rounded first because fixedText would take an exact tie to the even digit, making 12.5 "12".
    return fixedText(std::round(milliseconds), 0) + " ms";
}

} // namespace skelvane::MillisecondsText
