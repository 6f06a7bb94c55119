/*
 * Checks the ICMP echo code: the checksum, the request bytes and the parsing of replies. The same
 * identifier 258, sequence 2 and payload run through the fixed request and reply, so both
 * directions are held to the same example. parseReply takes a message with or without an IPv4
 * header in front and gives nullopt for what it rejects.
 */
#include "probes/ICMPPacket.h"

#include <gtest/gtest.h>

#include <string_view>

namespace skelvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes payload{'s', 'k', 'e', 'l', 'v', 'a', 'n', 'e'};
const Bytes exampleRequest{0x08, 0x00, 0x39, 0x5D, 0x01, 0x02, 0x00, 0x02,
                           0x73, 0x6B, 0x65, 0x6C, 0x76, 0x61, 0x6E, 0x65};
// The reply differs from the request in its type, 0 instead of 8, and so in its checksum: the sum
// falls by 0x0800 and its complement rises from 0x395D to 0x415D.
const Bytes exampleReply{0x00, 0x00, 0x41, 0x5D, 0x01, 0x02, 0x00, 0x02,
                         0x73, 0x6B, 0x65, 0x6C, 0x76, 0x61, 0x6E, 0x65};

// A minimal IPv4 header of `words` 32-bit words in front of `message`.
Bytes withIPHeader(const Bytes& message, std::uint8_t words = 5) {
    Bytes datagram(words * 4u, 0);
    datagram[0] = static_cast<std::uint8_t>(0x40 | words);
    datagram.insert(datagram.end(), message.begin(), message.end());
    return datagram;
}

TEST(ICMPPacketTest, Checksum) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::uint16_t expected;
    };
    // Summing a message together with its own checksum gives 0xFFFF, whose complement is 0. In the
    // last row 0xFFFF + 0x0001 = 0x10000 folds to 0x0001, and the complement is 0xFFFE.
    const Case cases[] = {
        {"message with its checksum", exampleRequest, 0},
        {"empty", {}, 0xFFFF},
        {"odd byte is the high byte", {0x01}, 0xFEFF},
        {"carries fold", {0xFF, 0xFF, 0x00, 0x01}, 0xFFFE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ICMPPacket::checksum(c.bytes), c.expected);
    }
}

TEST(ICMPPacketTest, EchoRequestMatchesTheExample) {
    EXPECT_EQ(ICMPPacket::echoRequest(258, 2, payload), exampleRequest);
}

TEST(ICMPPacketTest, ParsesValidReplies) {
    const ICMPPacket::Reply expected{258, 2, payload};
    struct Case {
        const char* name;
        Bytes datagram;
    };
    const Case cases[] = {
        {"bare ICMP message", exampleReply},
        {"behind a 20-byte IPv4 header", withIPHeader(exampleReply)},
        {"behind an IPv4 header with options", withIPHeader(exampleReply, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ICMPPacket::parseReply(c.datagram), expected);
    }
    // An echo reply may carry no payload. Its checksum has to be worked out anew over the eight
    // header bytes with the checksum field zero: 0x0102 + 0x0002 = 0x0104, complement 0xFEFB,
    // stored high byte first.
    const Bytes headerOnly(exampleReply.begin(), exampleReply.begin() + 8);
    Bytes bare = headerOnly;
    const std::uint16_t sum = ICMPPacket::checksum(Bytes{0, 0, 0, 0, 1, 2, 0, 2});
    bare[2] = static_cast<std::uint8_t>(sum >> 8);
    bare[3] = static_cast<std::uint8_t>(sum & 0xFF);
    EXPECT_EQ(ICMPPacket::parseReply(bare), (ICMPPacket::Reply{258, 2, {}}));
}

TEST(ICMPPacketTest, RejectsWhatIsNoValidReply) {
    Bytes badChecksum = exampleReply;
    badChecksum[3] ^= 0x01;
    Bytes unreachable = exampleReply;
    unreachable[0] = 3;
    Bytes nonZeroCode = exampleReply;
    nonZeroCode[1] = 1;
    Bytes shortHeader = withIPHeader(exampleReply);
    shortHeader[0] = 0x44; // header length 16 bytes
    struct Case {
        const char* name;
        Bytes datagram;
    };
    // The echo request carries a correct checksum, so its type alone rules it out. The four bytes
    // behind the last IPv4 header also sum to a correct checksum, which leaves their length, under
    // the eight of an ICMP header, as the reason.
    const Case cases[] = {
        {"empty", {}},
        {"wrong checksum", badChecksum},
        {"destination unreachable", unreachable},
        {"echo request", exampleRequest},
        {"code not zero", nonZeroCode},
        {"shorter than the ICMP header", Bytes(exampleReply.begin(), exampleReply.begin() + 7)},
        {"IPv4 header length under 20", shortHeader},
        {"IPv4 header without a message", withIPHeader(Bytes{0, 0, 0xFF, 0xFF})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ICMPPacket::parseReply(c.datagram), std::nullopt);
    }
}

} // namespace
} // namespace skelvane
