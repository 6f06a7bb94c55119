#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace skelvane {

// The ICMP echo message as the pinger writes and reads it (RFC 792), without I/O.
namespace ICMPPacket {

// Message types. The function that builds a request is `echoRequest`, so the type constants
// carry a suffix.
inline constexpr std::uint8_t echoRequestType = 8;
inline constexpr std::uint8_t echoReplyType = 0;
inline constexpr std::int64_t headerLength = 8; // bytes of the ICMP header

struct Reply {
    std::uint16_t identifier = 0;
    std::uint16_t sequence = 0;
    std::vector<std::uint8_t> payload; // everything after the ICMP header

    bool operator==(const Reply&) const = default;
};

// The 16-bit Internet checksum (RFC 1071); 0 for a message that carries its correct checksum.
std::uint16_t checksum(std::span<const std::uint8_t> bytes);

// An echo request with the checksum filled in; multi-byte fields big-endian.
std::vector<std::uint8_t> echoRequest(std::uint16_t identifier, std::uint16_t sequence,
                                      std::span<const std::uint8_t> payload);

// A valid echo reply (type 0, code 0, checksum correct), with or without a leading IPv4 header;
// absent for anything else. The payload is not compared with what was sent.
std::optional<Reply> parseReply(std::span<const std::uint8_t> datagram);

} // namespace ICMPPacket

} // namespace skelvane
