#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace skelvane {

// One GET whose body the caller reads: the update feed, the public-network lookup.
struct WebGet {
    std::string url;
    std::vector<std::string> headers; // "Name: value"
    long maxRedirects = 5;
    long totalSeconds = 30;
    // Longest wait for the connection, and for more data once connected; 0: no such limit.
    long idleSeconds = 0;
    // A larger body is refused rather than held in memory.
    std::size_t maxBodyBytes = 1 << 20;

    struct Failure {
        std::string reason;
    };
    // The body of a 200 answer, or why there is none.
    using Result = std::variant<std::string, Failure>;

    // Runs the request on the calling thread (a worker's); `cancel` set from another thread ends
    // it within about a second, even while no data moves.
    Result run(const std::atomic<bool>& cancel) const;
};

} // namespace skelvane
