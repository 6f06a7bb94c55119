/*
 * Checks the two signs that traffic goes through a tunnel: a DNS resolver on the loopback address,
 * or a tunnel-like interface name. Either sign is enough, and both may be absent.
 */
#include "model/TunnelDetector.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(TunnelDetectorTest, LocalResolver) {
    struct Case {
        std::string address;
        bool local;
    };
    // Octets may carry a sign or leading zeros as long as the value is in range, so -0 passes and
    // -1 fails; 000 passes but the four digits of 0127 do not. The no-break space literal is split
    // because a hex escape would otherwise take in the digits after it.
    const Case cases[] = {
        {"127.0.0.1", true},
        {"127.000.000.001", true},
        {"127.1.2.3", true},
        {" 127.0.0.53\t", true},
        {"\xc2\xa0"
         "127.0.0.53",
         true}, // no-break space is a blank too
        {"::1", true},
        {"0:0:0:0:0:0:0:1", true},
        {"127.+1.0.1", true},
        {"127.-0.0.1", true},
        {"127.0.0.1.", false},
        {"127..0.1", false},
        {"127.0.0.256", false},
        {"0127.0.0.1", false},
        {"127.0.0", false},
        {"::ffff:127.0.0.1", false},
        {"localhost", false},
        {"192.168.1.1", false},
        {"127.0.0.1\n", false}, // line breaks are not trimmed
        {"127.-1.0.1", false},
        {"127.0x1.0.1", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(TunnelDetector::isLocalResolver(c.address), c.local);
    }
}

TEST(TunnelDetectorTest, TunnelActive) {
    using TunnelDetector::tunnelActive;
    // A loopback resolver counts at any position in the list, and an ordinary interface name does
    // not cancel it.
    EXPECT_TRUE(tunnelActive({"192.168.1.1", "127.0.0.1"}, "en0"));
    EXPECT_TRUE(tunnelActive({" 127.0.0.53 "}, std::nullopt));
    EXPECT_TRUE(tunnelActive({"::1"}, std::nullopt));
    for (const char* name : {"utun3", "ipsec0", "ppp0"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(tunnelActive({"192.168.1.1"}, std::string(name)));
    }
    EXPECT_FALSE(tunnelActive({"192.168.1.1"}, std::string("en0")));
    // Interface names are compared with case, so the capitals do not match utun.
    EXPECT_FALSE(tunnelActive({}, std::string("UTUN3")));
    EXPECT_FALSE(tunnelActive({}, std::nullopt));
}

} // namespace
} // namespace skelvane
