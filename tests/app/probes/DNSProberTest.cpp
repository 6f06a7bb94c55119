/*
 * Checks query names and the refusal of server texts that are not IPv4 addresses without a
 * network, then runs the prober in the lab against a responder that behaves as each case asks. A
 * matching response with code 0 or 3 is a success, and one with another tested code is a failure
 * that still has a time. A response that does not match is ignored, and the prober goes on waiting
 * until its deadline.
 */
#include "probes/DNSProber.h"

#include "DNSResponder.h"
#include "LabTest.h"

#include <regex>

namespace skelvane::test {
namespace {

constexpr const char* server = "203.0.113.1";

TEST(DNSProberTest, ProbeNameIsFreshAndRandom) {
    const std::regex form("[a-z0-9]{12}\\.example\\.com");
    const auto first = DNSProber::probeName();
    const auto second = DNSProber::probeName();
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    EXPECT_TRUE(std::regex_match(second, form)) << second;
    EXPECT_NE(first, second);
}

TEST(DNSProberTest, ServerThatIsNoIPv4AddressFailsAtOnce) {
    for (const char* text : {"dns.example", "2001:db8::1", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DNSProber::checkBlocking(text, 2.0), DNSProber::Result{});
    }
}

using DNSProberLabTest = LabTest;

TEST_F(DNSProberLabTest, AnswersAndFailures) {
    using Mode = DNSResponder::Mode;
    struct Case {
        const char* name;
        Mode mode;
        std::uint8_t rcode;
        bool ok;
        // Whether a time is reported, which depends on a matching response having arrived and not
        // on its code: SERVFAIL is timed, silence is not.
        bool timed;
    };
    const Case cases[] = {
        {"NOERROR", Mode::answer, 0, true, true},
        {"NXDOMAIN", Mode::answer, 3, true, true},
        {"SERVFAIL", Mode::answer, 2, false, true},
        {"REFUSED", Mode::answer, 5, false, true},
        {"code above 5", Mode::answer, 9, false, true},
        {"wrong identifier", Mode::wrongID, 0, false, false},
        {"QR bit clear", Mode::notResponse, 0, false, false},
        {"from another address", Mode::otherAddress, 0, false, false},
        {"silence", Mode::silent, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh responder, so the names read below come from this case alone.
        const DNSResponder responder(*lab, server, c.mode, c.rcode);
        lab->inClient([&] {
            DNSProber::Result result;
            const double took = seconds([&] { result = DNSProber::checkBlocking(server, 0.5); });
            EXPECT_EQ(result.ok, c.ok);
            EXPECT_EQ(result.ms.has_value(), c.timed);
            if (result.ms) {
                EXPECT_GT(*result.ms, 0.0);
                EXPECT_LT(*result.ms, 500.0);
            } else {
                EXPECT_GE(took, 0.49); // waited for a matching response until the deadline
            }
        });
        // Exactly one query arrives even when nothing usable comes back, so the prober must not
        // resend before its deadline.
        ASSERT_EQ(responder.names().size(), 1u);
        EXPECT_TRUE(responder.names().front().ends_with(".example.com"));
    }
}

} // namespace
} // namespace skelvane::test
