/*
 * Builds ICMP echo requests and checks the replies, both with the same checksum(). echoRequest()
 * stores the sum in the message, and parseReply() accepts a message only if the sum over all of
 * it, stored value included, comes to 0. Identifier and sequence are handed back for the caller to
 * match.
 */
#include "probes/ICMPPacket.h"

#include <algorithm>

namespace skelvane::ICMPPacket {

std::uint16_t checksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        sum += static_cast<std::uint32_t>(bytes[i]) << 8 | bytes[i + 1];
    }
    // An odd last byte counts as the high half of a word whose low half is 0.
    if (i < bytes.size()) {
        sum += static_cast<std::uint32_t>(bytes[i]) << 8;
    }
    // One fold may carry again: 0x1FFFF gives 0x10000, and that gives 1.
    while (sum > 0xFFFF) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<std::uint16_t>(~sum & 0xFFFF);
}

std::vector<std::uint8_t> echoRequest(std::uint16_t identifier, std::uint16_t sequence,
                                      std::span<const std::uint8_t> payload) {
    // The new bytes are all 0, which leaves the code at 0 and the checksum field empty, as the sum
    // over the message needs it.
    std::vector<std::uint8_t> message(headerLength + payload.size());
    message[0] = echoRequestType;
    message[4] = static_cast<std::uint8_t>(identifier >> 8);
    message[5] = static_cast<std::uint8_t>(identifier & 0xFF);
    message[6] = static_cast<std::uint8_t>(sequence >> 8);
    message[7] = static_cast<std::uint8_t>(sequence & 0xFF);
    std::ranges::copy(payload, message.begin() + headerLength);
    const std::uint16_t sum = checksum(message);
    message[2] = static_cast<std::uint8_t>(sum >> 8);
    message[3] = static_cast<std::uint8_t>(sum & 0xFF);
    return message;
}

std::optional<Reply> parseReply(std::span<const std::uint8_t> datagram) {
    if (datagram.empty()) {
        return std::nullopt;
    }
    std::span<const std::uint8_t> message = datagram;
    // An echo reply starts with type 0, so an upper half of 4 means an IPv4 header. The lower half
    // counts 4-byte words: 0x45 gives 20 bytes.
    if (datagram[0] >> 4 == 4) {
        const std::size_t ipHeader = static_cast<std::size_t>(datagram[0] & 0x0F) * 4;
        if (ipHeader < 20 || datagram.size() < ipHeader + headerLength) {
            return std::nullopt;
        }
        message = datagram.subspan(ipHeader);
    }
    if (message.size() < static_cast<std::size_t>(headerLength) || message[0] != echoReplyType ||
        message[1] != 0 || checksum(message) != 0) {
        return std::nullopt;
    }
    return Reply{static_cast<std::uint16_t>(message[4] << 8 | message[5]),
                 static_cast<std::uint16_t>(message[6] << 8 | message[7]),
                 {message.begin() + headerLength, message.end()}};
}

} // namespace skelvane::ICMPPacket
