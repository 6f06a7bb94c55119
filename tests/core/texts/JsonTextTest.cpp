#include "texts/JsonText.h"

#include <gtest/gtest.h>

#include <limits>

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

} // namespace
} // namespace skelvane
