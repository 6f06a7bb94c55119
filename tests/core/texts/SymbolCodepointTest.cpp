#include "texts/SymbolCodepoint.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(SymbolCodepointTest, NamesAndVariableValues) {
    struct Case {
        const char* name;
        std::optional<double> value;
        std::optional<char32_t> codepoint;
    };
    const Case cases[] = {
        {"wifi", std::nullopt, 0xe1d8},
        {"wifi", 0.0, 0xf067},
        {"wifi.exclamationmark", std::nullopt, 0xf066},
        {"wifi.slash", std::nullopt, 0xe1da},
        {"exclamationmark.triangle.fill", std::nullopt, 0xe002},
        {"arrow.down.circle.fill", std::nullopt, 0xf000},
        {"doc.richtext", std::nullopt, 0xef42},
        {"pause.fill", std::nullopt, 0xe034},
        {"ellipsis", std::nullopt, 0xe5d3},
        {"chevron.left", std::nullopt, 0xe5cb},
        {"chevron.right", std::nullopt, 0xe5cc},
        {"speedometer", std::nullopt, 0xe9e4},
        // A value no row has is not silently drawn as another glyph.
        {"wifi", 0.5, std::nullopt},
        {"wifi.slash", 0.0, std::nullopt},
        {"Wifi", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.value ? " at a value" : ""));
        EXPECT_EQ(symbolCodepoint(c.name, c.value), c.codepoint);
    }
}

} // namespace
} // namespace skelvane
