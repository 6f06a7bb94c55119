/*
 * Tests how the text of ping targets becomes a list of addresses, how one target becomes the
 * address to ping, and how a list is joined again. Parsing keeps an address as it was typed and
 * silently drops what is not valid. Normalising its parts is left to pingAddress.
 */
#include "settings/TargetList.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using Targets = std::vector<std::string>;

TEST(TargetListTest, ParseKeepsValidDistinctAddressesInOrder) {
    struct Case {
        const char* name;
        const char* text;
        Targets expected;
    };
    const Case cases[] = {
        {"comma and blank", "1.1.1.1, 8.8.8.8", {"1.1.1.1", "8.8.8.8"}},
        {"line feeds and runs", "1.1.1.1\n\n,, 9.9.9.9 ", {"1.1.1.1", "9.9.9.9"}},
        {"only separators", " ,\n, \n", {}},
        {"empty", "", {}},
        {"repeat kept at first place", "8.8.8.8,1.1.1.1,8.8.8.8", {"8.8.8.8", "1.1.1.1"}},
        {"three parts dropped", "1.1.1,2.2.2.2", {"2.2.2.2"}},
        {"five parts dropped", "1.1.1.1.1,2.2.2.2", {"2.2.2.2"}},
        {"empty part dropped", "1..1.1,2.2.2.2", {"2.2.2.2"}},
        {"over 255 dropped", "1.1.1.256,2.2.2.2", {"2.2.2.2"}},
        {"four digits dropped", "1.1.1.0001,2.2.2.2", {"2.2.2.2"}},
        {"leading zeros kept as typed", "010.001.1.1", {"010.001.1.1"}},
        {"tab does not separate", "1.1.1.1\t2.2.2.2", {}},
        {"tabs are trimmed", "\t1.1.1.1\t", {"1.1.1.1"}},
        {"no-break space is trimmed", "\u00A01.1.1.1\u3000", {"1.1.1.1"}},
        {"carriage return does not separate", "1.1.1.1\r\n2.2.2.2", {"2.2.2.2"}},
        {"plus sign passes", "+1.1.1.1", {"+1.1.1.1"}},
        {"minus passes before zeros only", "-0.1.1.1,-1.1.1.1", {"-0.1.1.1"}},
        {"bare sign fails", "+.1.1.1", {}},
        {"letters fail", "a.b.c.d,example.com", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TargetList::parse(c.text), c.expected);
    }
}

TEST(TargetListTest, PingAddressReadsEachPartAsTheRuleDoes) {
    struct Case {
        const char* target;
        std::optional<std::string> address;
    };
    const Case cases[] = {
        {"1.1.1.1", "1.1.1.1"},      {"+1.1.1.1", "1.1.1.1"},     {"010.8.8.8", "10.8.8.8"},
        {"010.001.1.1", "10.1.1.1"}, {"-0.1.1.1", "0.1.1.1"},     {"-00.+25.255.000", "0.25.255.0"},
        {"1.2.3", std::nullopt},     {"1.1.1.1.1", std::nullopt}, {"1.1.1.256", std::nullopt},
        {"-1.1.1.1", std::nullopt},  {"fe80::1", std::nullopt},   {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(TargetList::pingAddress(c.target), c.address);
        // The rule and the reading agree on what is a target.
        EXPECT_EQ(TargetList::parse(c.target).size(), c.address ? 1u : 0u);
    }
}

TEST(TargetListTest, DefaultsAndJoin) {
    EXPECT_EQ(TargetList::defaultTargets(), (Targets{"1.1.1.1", "8.8.8.8", "9.9.9.9"}));
    EXPECT_EQ(TargetList::join(TargetList::defaultTargets()), "1.1.1.1, 8.8.8.8, 9.9.9.9");
    // The separator is a comma and a blank unless the caller passes another one.
    EXPECT_EQ(TargetList::join({"1.1.1.1", "8.8.8.8"}, ","), "1.1.1.1,8.8.8.8");
    EXPECT_EQ(TargetList::join({}), "");
}

} // namespace
} // namespace skelvane
