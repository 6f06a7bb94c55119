/*
 * Compares key names with their expected X11 key symbols in a table that includes malformed and
 * unknown names.
 */
#include "platform/X11Keys.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(X11KeysTest, KeySymbolsOfKeyNames) {
    struct Case {
        const char* name;
        // Empty where the name must be refused. Function keys count up from F1, so F35 is 0xffbe +
        // 34 = 0xffe0.
        std::optional<std::uint32_t> sym;
    };
    const Case cases[] = {
        {"W", 0x77}, // a letter's key is found by its lower case
        {"5", 0x35},
        {",", 0x2c},
        {"Space", 0x20},
        {"PgUp", 0xff55},
        {"Pause", 0xff13},
        {"F1", 0xffbe},
        {"F35", 0xffe0},
        {"F0", std::nullopt},
        {"F05", std::nullopt},
        {"F36", std::nullopt},
        {"F5x", std::nullopt},
        {"space", std::nullopt},
        {"\xc3\xa9", std::nullopt},
        {"NoSuchKey", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(x11KeySym(c.name), c.sym);
    }
}

} // namespace
} // namespace skelvane
