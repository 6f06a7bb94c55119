/*
 * Copies the input front to back, one whole well-formed sequence at a time, and writes U+FFFD for
 * one byte wherever none begins. The length helper reads byte 0 unchecked, so it must only be
 * given a non-empty view.
 */
#include "texts/ValidUTF8.h"

namespace skelvane {

namespace {

// Length of the well-formed sequence at the start of `s` (Unicode table 3-7), 0 when none.
std::size_t wellFormedLength(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto inRange = [&](std::size_t i, unsigned char lo, unsigned char hi) {
        return i < s.size() && byte(i) >= lo && byte(i) <= hi;
    };
    const unsigned char b0 = byte(0);
    if (b0 <= 0x7F) {
        return 1;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        return inRange(1, 0x80, 0xBF) ? 2 : 0;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        // After E0 a second byte below A0 would be an overlong form, after ED one above 9F a
        // surrogate.
        const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
        return inRange(1, lo, hi) && inRange(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
        return inRange(1, lo, hi) && inRange(2, 0x80, 0xBF) && inRange(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

} // namespace

std::string validUTF8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t n = wellFormedLength(bytes);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Dropping a single byte lets a good character right after a bad one survive; a
            // cut-off E2 82 gives two replacements.
            bytes.remove_prefix(1);
        } else {
            out.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
        }
    }
    return out;
}

} // namespace skelvane
