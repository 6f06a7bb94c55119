#include "texts/ValidUTF8.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(ValidUTF8Test, KeepsValidTextAndReplacesTheRest) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"ASCII", "Home-5G", "Home-5G"},
        {"multi-byte", "Caf\xC3\xA9 \xF0\x9F\x93\xB6", "Caf\xC3\xA9 \xF0\x9F\x93\xB6"},
        {"embedded NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"Latin-1 byte", "Caf\xE9", "Caf" + fffd},
        {"stray continuation", "\x80x", fffd + "x"},
        {"overlong slash", "\xC0\xAF", fffd + fffd},
        {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"above U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"cut off at the end", "ab\xE2\x82", "ab" + fffd + fffd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(validUTF8(c.bytes), c.expected);
    }
}

} // namespace
} // namespace skelvane
