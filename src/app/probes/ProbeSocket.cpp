/*
 * Opens an IPv4 socket, then sends, waits and reads on it; a refused socket shows only as a
 * negative descriptor, so valid() is to be checked before the rest is used.
 */
#include "probes/ProbeSocket.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace skelvane {

ProbeSocket::ProbeSocket(int type, int protocol)
    : m_fd(::socket(AF_INET, type | SOCK_CLOEXEC, protocol)) {}

ProbeSocket::~ProbeSocket() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

ProbeSocket::Wait ProbeSocket::waitReadable(Clock::time_point deadline) const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd entry{m_fd, POLLIN, 0};
    // The cast cuts 0.9 ms left to 0, and a passed deadline gives a negative count, which poll()
    // takes as wait forever; both become 1. The upper bound keeps the value within int.
    const int ready =
        ::poll(&entry, 1, static_cast<int>(std::clamp<long long>(left, 1, 1'000'000)));
    if (ready > 0) {
        return Wait::readable;
    }
    if (ready == 0 || errno == EINTR) {
        return Wait::timedOut;
    }
    return Wait::failed;
}

bool ProbeSocket::sendTo(std::span<const std::uint8_t> bytes,
                         const sockaddr_in& destination) const {
    return ::sendto(m_fd, bytes.data(), bytes.size(), 0,
                    reinterpret_cast<const sockaddr*>(&destination), sizeof destination) >= 0;
}

ssize_t ProbeSocket::receive(std::span<std::uint8_t> buffer, sockaddr_in& from) const {
    socklen_t length = sizeof from;
    // A datagram reported readable may still be dropped, for a bad checksum say, and a blocking
    // read would then outlast the deadline.
    return ::recvfrom(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                      reinterpret_cast<sockaddr*>(&from), &length);
}

double ProbeSocket::millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace skelvane
