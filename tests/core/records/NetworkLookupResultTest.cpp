/*
 * Checks how the JSON body of a network lookup becomes an optional result of address, provider and
 * AS number. Texts are trimmed and cut to a length, and at least one of them must remain for a
 * result to exist. The clean tests cover that trimming and cutting directly, with lengths counted
 * in user-perceived characters instead of bytes.
 */
#include "records/NetworkLookupResult.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using R = NetworkLookupResult;

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

TEST(NetworkLookupResultTest, Parse) {
    struct Case {
        const char* name;
        std::string body;
        std::optional<R> result;
    };
    const std::string longName = repeat("x", 250);
    // Two kinds of bad value are kept apart. An integer AS number of 0 or below is dropped and the
    // rest survives, while a value of the wrong type, or one beyond signed 64 bits such as 2^64 -
    // 1, discards the whole result. The address is not checked for syntax: fifty 1s are accepted
    // and cut to 45.
    const Case cases[] = {
        {"all three", R"({"ip":"203.0.113.7","isp":"Example Net","asn":64500})",
         R{"203.0.113.7", "Example Net", 64500}},
        {"trimmed", "{\"ip\":\"  203.0.113.7\\n\",\"isp\":\"\\tExample Net \\r\\n\"}",
         R{"203.0.113.7", "Example Net", {}}},
        {"provider cut to 200", R"({"isp":")" + longName + R"("})", R{{}, repeat("x", 200), {}}},
        {"address cut to 45", R"({"ip":")" + repeat("1", 50) + R"("})", R{repeat("1", 45), {}, {}}},
        {"asn 0 dropped", R"({"ip":"203.0.113.7","asn":0})", R{"203.0.113.7", {}, {}}},
        {"asn negative dropped", R"({"ip":"203.0.113.7","asn":-3})", R{"203.0.113.7", {}, {}}},
        {"only provider", R"({"isp":"Example Net"})", R{{}, "Example Net", {}}},
        {"null is absent", R"({"ip":null,"isp":"Example Net","asn":null})",
         R{{}, "Example Net", {}}},
        {"other keys ignored", R"({"ip":"203.0.113.7","city":{"name":1},"v":[1]})",
         R{"203.0.113.7", {}, {}}},
        {"empty ip and blank isp", R"({"ip":"","isp":"   \n"})", std::nullopt},
        {"no texts at all", R"({"asn":64500})", std::nullopt},
        {"asn as a string", R"({"ip":"203.0.113.7","asn":"64500"})", std::nullopt},
        {"asn with a fraction", R"({"ip":"203.0.113.7","asn":64500.5})", std::nullopt},
        {"asn beyond 64 bits", R"({"ip":"203.0.113.7","asn":18446744073709551615})", std::nullopt},
        {"ip as a number", R"({"ip":7,"isp":"Example Net"})", std::nullopt},
        {"an array", R"([{"ip":"203.0.113.7"}])", std::nullopt},
        {"not JSON", "<html>busy</html>", std::nullopt},
        {"empty body", "", std::nullopt},
        {"bad UTF-8", "{\"isp\":\"Example \xff Net\"}", std::nullopt},
        {"nested too deep",
         R"({"ip":"203.0.113.7","v":)" + repeat("[", 100) + repeat("]", 100) + "}", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(R::parse(c.body), c.result);
    }
}

TEST(NetworkLookupResultTest, CleanCountsUserPerceivedCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        std::optional<std::string> cleaned;
    };
    // Each of these is several code points but one character, so a cut by bytes or code points
    // would split it: eAcute has 3 bytes, family has 11.
    const std::string eAcute = "e\xcc\x81"; // e + combining acute: one character
    const std::string family = "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9"; // man ZWJ woman
    // Five eAcute cut to 3 leave 9 bytes, all whole characters. Trimming covers Unicode blanks
    // such as the no-break space and the line separator, and text with nothing else gives nullopt,
    // not an empty string.
    const Case cases[] = {
        {"combining marks stay with their letter", repeat(eAcute, 5), 3, repeat(eAcute, 3)},
        {"a joined emoji is one character", family + family + "x", 2, family + family},
        {"shorter than the limit", "abc", 45, "abc"},
        {"unicode blanks trimmed", "\xc2\xa0\xe2\x80\x83Net\xe3\x80\x80", 10, "Net"},
        {"inner blanks kept", " Example  Net ", 200, "Example  Net"},
        {"only blanks", "\xe2\x80\xa8 \t", 10, std::nullopt},
        {"empty", "", 10, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(R::clean(c.text, c.limit), c.cleaned);
    }
}

} // namespace
} // namespace skelvane
