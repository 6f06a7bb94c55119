/*
 * Checks how name servers are read from resolv.conf text, and whether the resulting list is
 * nothing but the local systemd-resolved stub.
 */
#include "probes/ResolvConf.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using Servers = std::vector<std::string>;

TEST(ResolvConfTest, Nameservers) {
    struct Case {
        const char* name;
        const char* text;
        Servers expected;
    };
    // The keyword must match whole, so "nameservers" is skipped, as is a "nameserver" without an
    // address. Leading tabs and repeated spaces are allowed, and # or ; ends the address even
    // without a space before it.
    const Case cases[] = {
        {"empty", "", {}},
        {"in file order",
         "nameserver 192.168.1.1\nnameserver fe80::1\nnameserver 9.9.9.9\n",
         {"192.168.1.1", "fe80::1", "9.9.9.9"}},
        {"comments, options and blanks",
         "# nameserver 10.0.0.1\n; x\nsearch lan\noptions edns0\n\tnameserver   10.0.0.2 # c\n"
         "nameserver\nnameserver 10.0.0.3;x\r\nnameservers 10.0.0.4\n",
         {"10.0.0.2", "10.0.0.3"}},
        {"no final line feed", "nameserver 10.0.0.5", {"10.0.0.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolvConf::nameservers(c.text), c.expected);
    }
}

TEST(ResolvConfTest, OnlyResolvedStub) {
    EXPECT_TRUE(ResolvConf::onlyResolvedStub({"127.0.0.53"}));
    // An empty list does not count as the stub, and one further server is enough to make the
    // answer false.
    EXPECT_FALSE(ResolvConf::onlyResolvedStub({}));
    EXPECT_FALSE(ResolvConf::onlyResolvedStub({"127.0.0.53", "10.0.0.1"}));
}

} // namespace
} // namespace skelvane
