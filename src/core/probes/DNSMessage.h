#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace skelvane {

// The DNS query the prober sends and the little it reads of a response (RFC 1035), without I/O.
namespace DNSMessage {

enum class ResponseCode : std::uint8_t {
    noError = 0,
    formatError = 1,
    serverFailure = 2,
    nameError = 3,
    notImplemented = 4,
    refused = 5,
};

struct Response {
    std::uint16_t id = 0;
    std::uint8_t rcode = 0; // low four bits of header byte 3
    std::uint16_t answerCount = 0;

    bool operator==(const Response&) const = default;
};

// A recursive A/IN query for `name` (one final dot allowed); absent when a label is empty or
// longer than 63 bytes.
std::optional<std::vector<std::uint8_t>> query(std::uint16_t id, std::string_view name);

// The response to the query with `expectedID`: at least a header, that identifier and the QR
// bit; absent otherwise.
std::optional<Response> parseResponse(std::span<const std::uint8_t> datagram,
                                      std::uint16_t expectedID);

} // namespace DNSMessage

} // namespace skelvane
