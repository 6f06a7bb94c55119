#include "texts/JsonText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace skelvane {
namespace {

using nlohmann::json;

TEST(JsonTextTest, PrettySortedWithFinalLineFeed) {
    json value = json::object();
    value["b"] = json::array({1, 2.5});
    value["a"] = json::object({{"z", nullptr}, {"y", "text \"q\""}});
    value["B"] = true;
    EXPECT_EQ(JsonText::pretty(value), "{\n"
                                       "  \"B\": true,\n"
                                       "  \"a\": {\n"
                                       "    \"y\": \"text \\\"q\\\"\",\n"
                                       "    \"z\": null\n"
                                       "  },\n"
                                       "  \"b\": [\n"
                                       "    1,\n"
                                       "    2.5\n"
                                       "  ]\n"
                                       "}\n");
}

TEST(JsonTextTest, KeepsNumberTypesAndUnicode) {
    const json value = {{"int", 10}, {"float", 0.0}, {"name", "Caf\u00e9 \u201Cx\u201D"}};
    EXPECT_EQ(JsonText::pretty(value), "{\n"
                                       "  \"float\": 0.0,\n"
                                       "  \"int\": 10,\n"
                                       "  \"name\": \"Caf\u00e9 \u201Cx\u201D\"\n"
                                       "}\n");
}

TEST(JsonTextTest, RefusesWhatIsNotJson) {
    EXPECT_EQ(JsonText::pretty(json::array({std::numeric_limits<double>::quiet_NaN()})),
              std::nullopt);
    EXPECT_EQ(JsonText::pretty(json{{"x", std::numeric_limits<double>::infinity()}}), std::nullopt);
    EXPECT_EQ(JsonText::pretty(json("\xff\xfe")), std::nullopt);
}

// `levels` arrays and objects, alternating, around `inside`.
std::string nested(int levels, const std::string& inside = "1") {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += i % 2 == 0 ? "[" : "{\"k\":";
        close.insert(0, i % 2 == 0 ? "]" : "}");
    }
    return open + inside + close;
}

TEST(JsonTextTest, ParsesJsonNestedUpToTheLimit) {
    EXPECT_EQ(JsonText::parse(R"({"a": [1, {"b": "é"}], "c": null})"),
              json({{"a", json::array({1, {{"b", "é"}}})}, {"c", nullptr}}));
    const json deepest = JsonText::parse(nested(JsonText::maxDepth));
    ASSERT_FALSE(deepest.is_discarded());
    EXPECT_EQ(deepest.dump(), nested(JsonText::maxDepth));
}

TEST(JsonTextTest, ParseRefusesMalformedOrTooDeepText) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"unfinished", "[1,"},
        {"not UTF-8", "\"\xff\""},
        {"trailing text", "{} x"},
        {"one level too deep", nested(JsonText::maxDepth + 1)},
        {"too deep inside an object", "{\"a\": " + nested(JsonText::maxDepth) + "}"},
        {"too deep after a valid member", "{\"a\": 1, \"b\": " + nested(100) + "}"},
        // Deep enough to exhaust the stack when a value this deep is copied or written.
        {"sixty thousand arrays",
         "{\"a\": " + std::string(60'000, '[') + std::string(60'000, ']') + "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(JsonText::parse(c.text).is_discarded());
    }
}

} // namespace
} // namespace skelvane
