/*
 * Finds out whether and how fast a name server answers, by sending one UDP query for a fresh
 * random name and timing the first reply that matches it. checkBlocking() does the work on the
 * calling thread and check() runs it on another. A bad address, a missing socket or a failed send
 * gives the same result as silence: not ok, with no time.
 */
#include "probes/DNSProber.h"

#include "probes/DNSMessage.h"
#include "probes/ProbeSocket.h"

#include <arpa/inet.h>
#include <random>
#include <sys/socket.h>

namespace skelvane::DNSProber {

std::string probeName() {
    static constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string name(12, ' ');
    for (char& c : name) {
        c = alphabet[pick(random)];
    }
    return name + "." + probeDomain;
}

Result checkBlocking(const std::string& server, double timeout) {
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(53);
    if (::inet_pton(AF_INET, server.c_str(), &destination.sin_addr) != 1) {
        return {};
    }
    ProbeSocket socket(SOCK_DGRAM, IPPROTO_UDP);
    if (!socket.valid()) {
        return {};
    }
    const auto id = static_cast<std::uint16_t>(std::random_device{}() & 0xFFFF);
    const auto query = DNSMessage::query(id, probeName());
    if (!query) {
        return {};
    }
    const auto start = ProbeSocket::Clock::now();
    if (!socket.sendTo(*query, destination)) {
        return {};
    }
    // Fixed once from the start time, so stray packets cannot prolong the wait; 2.0 s becomes 2000
    // ms.
    const auto deadline =
        start + std::chrono::milliseconds(static_cast<std::int64_t>(timeout * 1000));
    std::uint8_t buffer[1500];
    while (ProbeSocket::Clock::now() < deadline) {
        if (socket.waitReadable(deadline) != ProbeSocket::Wait::readable) {
            continue;
        }
        sockaddr_in from{};
        const auto n = socket.receive(buffer, from);
        // A failed receive or a packet from another address or port is skipped, and waiting goes
        // on until the same deadline.
        if (n <= 0 || from.sin_addr.s_addr != destination.sin_addr.s_addr ||
            from.sin_port != destination.sin_port) {
            continue;
        }
        if (const auto response =
                DNSMessage::parseResponse({buffer, static_cast<std::size_t>(n)}, id)) {
            const double ms = ProbeSocket::millisecondsSince(start);
            const auto code = static_cast<DNSMessage::ResponseCode>(response->rcode);
            // A response with another code ends the wait too: ok is then false, but ms is still
            // set.
            return {code == DNSMessage::ResponseCode::noError ||
                        code == DNSMessage::ResponseCode::nameError,
                    ms};
        }
    }
    return {};
}

std::future<Result> check(std::string server, double timeout) {
    // Captured by value, so the thread keeps its own copy of the address after this call returns.
    return std::async(std::launch::async, [=] { return checkBlocking(server, timeout); });
}

} // namespace skelvane::DNSProber
