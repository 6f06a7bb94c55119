#include "probes/ICMPPinger.h"

#include "debug/Log.h"
#include "probes/ICMPPacket.h"
#include "probes/ProbeSocket.h"
#include "settings/TargetList.h"

#include <arpa/inet.h>
#include <cerrno>
#include <map>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>

namespace skelvane::ICMPPinger {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t payload[] = {'s', 'k', 'e', 'l', 'v', 'a', 'n', 'e'};

// Linux writes the socket's port into the identifier field of every echo it sends, and hands
// the socket only the replies that carry it. Binding to a randomly drawn port therefore makes
// that port the identifier on the wire; a port already taken by another ping socket is drawn
// again.
std::optional<std::uint16_t> bindRandomIdentifier(int fd) {
    std::random_device random;
    std::uniform_int_distribution<int> identifiers(1, 65535);
    for (int attempt = 0; attempt < 64; ++attempt) {
        const auto identifier = static_cast<std::uint16_t>(identifiers(random));
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(identifier);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0) {
            return identifier;
        }
        if (errno != EADDRINUSE) {
            return std::nullopt;
        }
    }
    errno = EADDRINUSE;
    return std::nullopt;
}

// The state of one call: what is pending, and the round trips collected so far.
struct Echoes {
    in_addr target{};
    std::uint16_t identifier = 0;
    std::map<std::uint16_t, Clock::time_point> pending;
    std::int64_t sent = 0;
    std::vector<double> rttsMs;

    bool allAnswered() const { return static_cast<std::int64_t>(rttsMs.size()) >= sent; }

    // Counts the datagram when it is an answer to one of our pending echoes from the target.
    void take(std::span<const std::uint8_t> datagram, const sockaddr_in& from) {
        if (datagram.empty() || from.sin_addr.s_addr != target.s_addr) {
            return;
        }
        const auto reply = ICMPPacket::parseReply(datagram);
        if (!reply || reply->identifier != identifier) {
            return;
        }
        const auto echo = pending.find(reply->sequence);
        if (echo == pending.end()) {
            return;
        }
        rttsMs.push_back(ProbeSocket::millisecondsSince(echo->second));
        pending.erase(echo);
    }
};

void receiveUntil(ProbeSocket& socket, Echoes& echoes, Clock::time_point deadline) {
    std::uint8_t buffer[1500];
    while (Clock::now() < deadline && !echoes.allAnswered()) {
        const auto wait = socket.waitReadable(deadline);
        if (wait == ProbeSocket::Wait::failed) {
            return;
        }
        if (wait == ProbeSocket::Wait::readable) {
            sockaddr_in from{};
            const auto n = socket.receive(buffer, from);
            if (n > 0) {
                echoes.take({buffer, static_cast<std::size_t>(n)}, from);
            }
        }
    }
}

} // namespace

PingStats pingBlocking(const std::string& target, std::int64_t count, double timeout,
                       double spacing) {
    Echoes echoes;
    // Read as the targets setting reads it, so that every target it accepts is pinged
    // ("010.8.8.8" is no address to inet_pton).
    const auto address = TargetList::pingAddress(target);
    if (!address || ::inet_pton(AF_INET, address->c_str(), &echoes.target) != 1) {
        Log::debug([&] { return "ping " + target + ": not an IPv4 address"; });
        return PingStats::none(0);
    }
    ProbeSocket socket(SOCK_DGRAM, IPPROTO_ICMP);
    const auto identifier = socket.valid() ? bindRandomIdentifier(socket.fd()) : std::nullopt;
    if (!identifier) {
        const int error = errno;
        Log::debug(
            [&] { return "ping " + target + ": socket failed, errno " + std::to_string(error); });
        return PingStats::none(0);
    }
    echoes.identifier = *identifier;

    const auto spacingMs = std::chrono::milliseconds(static_cast<std::int64_t>(spacing * 1000));
    const auto timeoutMs = std::chrono::milliseconds(static_cast<std::int64_t>(timeout * 1000));
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_addr = echoes.target;
    for (std::int64_t i = 0; i < count; ++i) {
        const auto sequence = static_cast<std::uint16_t>(i);
        const auto request = ICMPPacket::echoRequest(*identifier, sequence, payload);
        const auto sentAt = Clock::now();
        if (!socket.sendTo(request, destination)) {
            const int error = errno;
            Log::debug([&] {
                return "ping " + target + ": sendto failed, errno " + std::to_string(error);
            });
        } else {
            echoes.pending[sequence] = sentAt;
            ++echoes.sent;
        }
        if (i + 1 < count) {
            receiveUntil(socket, echoes, sentAt + spacingMs);
        }
    }
    if (echoes.sent > 0) {
        receiveUntil(socket, echoes, Clock::now() + timeoutMs);
    }
    const auto received = static_cast<std::int64_t>(echoes.rttsMs.size());
    return PingStats{echoes.sent, received, std::move(echoes.rttsMs)};
}

std::future<PingStats> ping(std::string target, std::int64_t count, double timeout,
                            double spacing) {
    return std::async(std::launch::async,
                      [=] { return pingBlocking(target, count, timeout, spacing); });
}

bool accessRefused() {
    const ProbeSocket socket(SOCK_DGRAM, IPPROTO_ICMP);
    // EACCES is the kernel's answer for a group outside the range; other failures (no IPv4,
    // no descriptors left) are not this.
    return !socket.valid() && errno == EACCES;
}

} // namespace skelvane::ICMPPinger
