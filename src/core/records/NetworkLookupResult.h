#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skelvane {

// The public-network lookup service's answer: the public address and the provider that owns it.
// The texts come from an outside party: cleaned here, and still untrusted wherever they are shown.
struct NetworkLookupResult {
    static constexpr std::size_t ipLimit = 45; // user-perceived characters
    static constexpr std::size_t ispLimit = 200;

    std::optional<std::string> ip;
    std::optional<std::string> isp;
    std::optional<std::int64_t> asn; // greater than 0 when present

    // The body of a 200 answer: a JSON object with the optional keys "ip", "isp" (strings) and
    // "asn" (integer); other keys are ignored and null counts as absent. A present key of another
    // type, or a body that is not such an object, gives no result; so do an "ip" and "isp" that
    // are both absent or blank. An "asn" of 0 or below is dropped.
    static std::optional<NetworkLookupResult> parse(std::string_view body);

    // White space and line breaks removed at both ends, then cut to its first `limit`
    // user-perceived characters; absent when nothing is left. `text` is valid UTF-8.
    static std::optional<std::string> clean(std::string_view text, std::size_t limit);

    bool operator==(const NetworkLookupResult&) const = default;
};

} // namespace skelvane
