/*
 * Checks the DNS wire format in both directions: query builds a question for a name, and
 * parseResponse reads the header of a datagram. A name that cannot be encoded gives no query, and
 * a datagram that does not answer the expected identifier gives no response. The expected values
 * are raw bytes in network order.
 */
#include "probes/DNSMessage.h"

#include <gtest/gtest.h>

#include <string>

namespace skelvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DNSMessageTest, QueryMatchesTheExample) {
    // A 12-byte header with the identifier, the recursion-desired flag and one question, then each
    // label behind its length byte, a zero byte for the root, type A and class IN.
    const Bytes expected{0x12, 0x34, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                         0x02, 0x61, 0x62, 0x02, 0x63, 0x64, 0x00, 0x00, 0x01, 0x00, 0x01};
    EXPECT_EQ(DNSMessage::query(0x1234, "ab.cd"), expected);
    EXPECT_EQ(DNSMessage::query(0x1234, "ab.cd."), expected);
}

TEST(DNSMessageTest, NamesThatCannotBeEncoded) {
    const std::string label63(63, 'a');
    const std::string label64(64, 'a');
    struct Case {
        std::string name;
        bool encodes;
    };
    // One final dot is accepted as the root, but a second one leaves an empty label. A label holds
    // at most 63 bytes, since DNS keeps the top two bits of the length byte for other uses.
    const Case cases[] = {
        {"", false},
        {".", false},
        {"ab.cd..", false},
        {"ab..cd", false},
        {".ab", false},
        {label63 + ".example", true},
        {label64 + ".example", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DNSMessage::query(1, c.name).has_value(), c.encodes);
    }
    const auto long63 = DNSMessage::query(1, label63 + ".example");
    ASSERT_TRUE(long63);
    // Byte 12 is the first after the header, the length of the first label.
    EXPECT_EQ((*long63)[12], 63);
}

TEST(DNSMessageTest, ParsesResponses) {
    // Header of a response: id 0xBEEF, QR and RD and RA set, the given rcode, 2 answers.
    const auto response = [](std::uint8_t rcode) {
        return Bytes{0xBE, 0xEF, 0x81, static_cast<std::uint8_t>(0x80 | rcode), 0, 1, 0, 2, 0,
                     0,    0,    0};
    };
    // A non-zero rcode still parses; the caller gets it along with the answer count.
    EXPECT_EQ(DNSMessage::parseResponse(response(3), 0xBEEF), (DNSMessage::Response{0xBEEF, 3, 2}));
    EXPECT_EQ(DNSMessage::parseResponse(response(0), 0xBEEF), (DNSMessage::Response{0xBEEF, 0, 2}));

    Bytes query = response(0);
    query[2] = 0x01; // QR clear
    const Bytes shortened(query.begin(), query.begin() + 11);
    struct Case {
        const char* name;
        Bytes datagram;
    };
    const Case ignored[] = {
        {"other identifier", response(0)},
        {"shorter than a header", shortened},
    };
    for (const auto& c : ignored) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DNSMessage::parseResponse(c.datagram, 0xBEEE), std::nullopt);
    }
    EXPECT_EQ(DNSMessage::parseResponse(query, 0xBEEF), std::nullopt); // a query, not a response
}

} // namespace
} // namespace skelvane
