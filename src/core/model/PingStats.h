#pragma once

#include <cstdint>
#include <vector>

namespace skelvane {

// The echo result of one host in one cycle.
struct PingStats {
    std::int64_t sent = 0;
    std::int64_t received = 0;
    std::vector<double> rttsMs; // round trip of each reply received, milliseconds

    // n echoes sent and none answered; n = 0 when nothing could be sent.
    static PingStats none(std::int64_t sent) { return PingStats{sent, 0, {}}; }

    bool answered() const { return received > 0; }
    std::int64_t lost() const { return sent > received ? sent - received : 0; }

    bool operator==(const PingStats&) const = default;
};

} // namespace skelvane
