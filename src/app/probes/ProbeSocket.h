#pragma once

#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <span>
#include <sys/types.h>

namespace skelvane {

// One IPv4 datagram socket of a probe, closed when it goes out of scope, with the deadline-bound
// wait that the ICMP and DNS probes share. Blocking: for worker threads only.
class ProbeSocket {
public:
    using Clock = std::chrono::steady_clock;
    enum class Wait { readable, timedOut, failed };

    ProbeSocket(int type, int protocol);
    ~ProbeSocket();
    ProbeSocket(const ProbeSocket&) = delete;
    ProbeSocket& operator=(const ProbeSocket&) = delete;

    bool valid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    // Waits until readable or the deadline, at least 1 ms; an interrupted wait counts as timed out
    // so that the caller checks its deadline again.
    Wait waitReadable(Clock::time_point deadline) const;
    bool sendTo(std::span<const std::uint8_t> bytes, const sockaddr_in& destination) const;
    // One datagram and its IPv4 source; the byte count, or -1.
    ssize_t receive(std::span<std::uint8_t> buffer, sockaddr_in& from) const;

    // Milliseconds from `start` to now on the monotonic clock, with sub-millisecond precision.
    static double millisecondsSince(Clock::time_point start);

private:
    int m_fd = -1;
};

} // namespace skelvane
