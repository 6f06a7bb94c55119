/*
 * Writes a DNS query and reads the header of an answer, byte by byte in network order, so the
 * host's own byte order does not matter. The identifier given to query() has to be kept and passed
 * to parseResponse(), which uses it to match the answer. The records after the header are not
 * read.
 */
#include "probes/DNSMessage.h"

namespace skelvane::DNSMessage {

std::optional<std::vector<std::uint8_t>> query(std::uint16_t id, std::string_view name) {
    // Only one dot goes: "a.." becomes "a." and then fails on its empty last label.
    if (name.ends_with('.')) {
        name.remove_suffix(1);
    }
    if (name.empty()) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> message{static_cast<std::uint8_t>(id >> 8),
                                      static_cast<std::uint8_t>(id & 0xFF),
                                      0x01,
                                      0x00, // recursion desired
                                      0,
                                      1, // QDCOUNT
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0};
    while (true) {
        const std::size_t dot = name.find('.');
        const std::string_view label = name.substr(0, dot);
        // A zero length would end the name early, and the top two bits of the length byte are
        // reserved, hence 63.
        if (label.empty() || label.size() > 63) {
            return std::nullopt;
        }
        // Each label follows its length: "a.bc" is written as 1, a, 2, b, c.
        message.push_back(static_cast<std::uint8_t>(label.size()));
        message.insert(message.end(), label.begin(), label.end());
        if (dot == std::string_view::npos) {
            break;
        }
        name.remove_prefix(dot + 1);
    }
    message.insert(message.end(), {0, 0, 1, 0, 1}); // root, QTYPE A, QCLASS IN
    return message;
}

std::optional<Response> parseResponse(std::span<const std::uint8_t> datagram,
                                      std::uint16_t expectedID) {
    // A DNS header has 12 bytes, so the indexes below stay in range.
    if (datagram.size() < 12) {
        return std::nullopt;
    }
    const auto id = static_cast<std::uint16_t>(datagram[0] << 8 | datagram[1]);
    if (id != expectedID || (datagram[2] & 0x80) == 0) {
        return std::nullopt;
    }
    return Response{id, static_cast<std::uint8_t>(datagram[3] & 0x0F),
                    static_cast<std::uint16_t>(datagram[6] << 8 | datagram[7])};
}

} // namespace skelvane::DNSMessage
