/*
 * Plays the pinged side under the control of a script: one thread reads raw ICMP packets, hands
 * each echo request to the script and queues the returned replies with their due times. Its loop
 * alternates between sending what is due and waiting for the next request or due time, so replies
 * can be late, repeated or out of order. The script runs on that thread, so anything it shares
 * with the test needs its own synchronization.
 */
#include "EchoResponder.h"

#include "probes/ICMPPacket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace skelvane::test {

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in address(const std::string& text) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, text.c_str(), &a.sin_addr);
    return a;
}

// Takes an echo request, which has the same layout as a reply, changes its type and computes the
// checksum again. The checksum field must be zero during the sum because it is part of the summed
// bytes.
std::vector<std::uint8_t> echoReply(const EchoResponder::Reply& reply,
                                    std::span<const std::uint8_t> payload) {
    auto message = ICMPPacket::echoRequest(reply.identifier, reply.sequence, payload);
    message[0] = ICMPPacket::echoReplyType;
    message[2] = message[3] = 0;
    const std::uint16_t sum = ICMPPacket::checksum(message);
    // The high byte goes first, as network order requires.
    message[2] = static_cast<std::uint8_t>(sum >> 8);
    message[3] = static_cast<std::uint8_t>(sum & 0xFF);
    return message;
}

} // namespace

EchoResponder::Script EchoResponder::answerAfter(double delayMs) {
    return [delayMs](const Request& r) {
        return std::vector<Reply>{{delayMs, r.to, r.identifier, r.sequence}};
    };
}

EchoResponder::EchoResponder(const NetLab& lab, Script script) : m_script(std::move(script)) {
    // Comes before the thread starts: if the kernel still answered, the test would see replies
    // that the script did not give.
    lab.exec(lab.peer(), "sysctl -qw net.ipv4.icmp_echo_ignore_all=1");
    m_thread = NetLab::startIn(lab.peer(), [this](const auto& ready) { serve(ready); });
}

EchoResponder::~EchoResponder() {
    m_stop = true;
    m_thread.join();
}

void EchoResponder::serve(const std::function<void()>& ready) {
    // Opened before ready is called, because a raw socket queues incoming packets from its
    // creation and an early request is then not missed.
    const int in = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    ready();
    std::map<std::string, int> senders; // one raw socket bound to each source address
    // Opens a socket on the first use of an address and keeps it for later replies. Binding it
    // sets the source address of what it sends, which lets a reply come from an address other than
    // the one pinged.
    const auto sender = [&](const std::string& from) {
        auto [it, added] = senders.try_emplace(from, -1);
        if (added) {
            it->second = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
            const sockaddr_in local = address(from);
            ::bind(it->second, reinterpret_cast<const sockaddr*>(&local), sizeof local);
        }
        return it->second;
    };
    struct Due {
        Clock::time_point at;
        int fd;
        sockaddr_in to;
        // A complete message of its own, since the receive buffer is overwritten by later packets
        // while this one waits.
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Due> due;
    std::uint8_t buffer[1500];
    while (!m_stop) {
        const auto now = Clock::now();
        for (auto it = due.begin(); it != due.end();) {
            if (it->at <= now) {
                ::sendto(it->fd, it->bytes.data(), it->bytes.size(), 0,
                         reinterpret_cast<const sockaddr*>(&it->to), sizeof it->to);
                it = due.erase(it);
            } else {
                ++it;
            }
        }
        // Sleep until the next reply is due, or briefly to notice the stop.
        auto wait = std::chrono::microseconds(10'000);
        for (const auto& d : due) {
            wait =
                std::min(wait, std::chrono::duration_cast<std::chrono::microseconds>(d.at - now));
        }
        pollfd entry{in, POLLIN, 0};
        // Microseconds become nanoseconds here: 2.5 ms is 2500 us, or 2,500,000 ns. The 10 ms cap
        // keeps the value below the one second that tv_nsec allows, and ppoll can wait for
        // fractions of a millisecond.
        const timespec timeout{0, std::max<long>(0, static_cast<long>(wait.count()) * 1000)};
        if (::ppoll(&entry, 1, &timeout, nullptr) <= 0) {
            continue;
        }
        const auto n = ::recv(in, buffer, sizeof buffer, 0);
        // A raw IPv4 socket delivers the IP header too. The low four bits give its length in
        // 32-bit words, so 0x45 means 5 * 4 = 20 bytes, and the ICMP header needs 8 more.
        const std::size_t ip = (buffer[0] & 0x0F) * 4u;
        if (n < 0 || static_cast<std::size_t>(n) < ip + 8) {
            continue;
        }
        const std::span<const std::uint8_t> icmp(buffer + ip, static_cast<std::size_t>(n) - ip);
        if (icmp[0] != ICMPPacket::echoRequestType) {
            continue;
        }
        char to[INET_ADDRSTRLEN];
        // In the IP header the destination address is at offset 16 and the source address at
        // offset 12.
        inet_ntop(AF_INET, buffer + 16, to, sizeof to);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        std::memcpy(&source.sin_addr, buffer + 12, 4);
        const Request request{to, static_cast<std::uint16_t>(icmp[4] << 8 | icmp[5]),
                              static_cast<std::uint16_t>(icmp[6] << 8 | icmp[7])};
        for (const auto& reply : m_script(request)) {
            // The delay counts from the moment the request is handled, and fractions are kept: 1.5
            // ms becomes 1500 us.
            due.push_back({Clock::now() + std::chrono::microseconds(
                                              static_cast<long long>(reply.delayMs * 1000)),
                           sender(reply.from), source, echoReply(reply, icmp.subspan(8))});
        }
    }
    ::close(in);
    // Replies still queued when the loop stops are dropped unsent.
    for (const auto& [from, fd] : senders) {
        ::close(fd);
    }
}

} // namespace skelvane::test
