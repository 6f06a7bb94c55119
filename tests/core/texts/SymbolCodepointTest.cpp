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
        {"gearshape", std::nullopt, 0xe8b8},
        {"waveform.path.ecg", std::nullopt, 0xeaa2},
        {"speedometer", std::nullopt, 0xe9e4},
        {"battery.75percent", std::nullopt, 0xebd4},
        {"magnifyingglass", std::nullopt, 0xe8b6},
        {"bell.badge", std::nullopt, 0xe7f7},
        {"bell.badge.fill", std::nullopt, 0xe7f7},
        {"info.circle", std::nullopt, 0xe88f},
        {"wifi.router", std::nullopt, 0xe328},
        {"chart.bar.xaxis", std::nullopt, 0xe26b},
        {"lock", std::nullopt, 0xe897},
        {"location.fill", std::nullopt, 0xe0c8},
        {"power", std::nullopt, 0xe8ac},
        {"checkmark.circle.fill", std::nullopt, 0xe86c},
        {"chevron.left", std::nullopt, 0xe5cb},
        {"chevron.right", std::nullopt, 0xe5cc},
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
