#pragma once

#include <future>
#include <optional>
#include <string>

namespace skelvane {

// One DNS query over UDP for a made-up name, so that no resolver can answer from its cache.
namespace DNSProber {

// Its name servers answer for any name beneath it (NXDOMAIN counts as an answer).
inline constexpr const char* probeDomain = "example.com";

struct Result {
    bool ok = false;          // the server answered with NOERROR or NXDOMAIN
    std::optional<double> ms; // time to the first matching response; absent without one

    bool operator==(const Result&) const = default;
};

// Queries `server` (dotted IPv4, port 53) and waits up to `timeout` seconds for the response;
// blocks the calling thread, never the main thread. Never fails.
Result checkBlocking(const std::string& server, double timeout);

// checkBlocking on a thread of its own; the future's owner waits for it.
std::future<Result> check(std::string server, double timeout);

// 12 random lower-case letters and digits, ".", then the probe domain.
std::string probeName();

} // namespace DNSProber

} // namespace skelvane
