/*
 * Answers DNS queries from a thread in the lab's peer namespace by turning each one round in its
 * own buffer: the name is recorded, header bits are changed, and the same bytes go back without
 * any answer records. The destructor stops the thread with a flag and joins it. The recorded names
 * are shared with the test's thread and therefore guarded by the mutex.
 */
#include "DNSResponder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace skelvane::test {

namespace {

int boundUDP(const std::string& address) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(53);
    inet_pton(AF_INET, address.c_str(), &local.sin_addr);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    return fd;
}

// Reads the labels after the 12-byte header, each a length byte followed by that many characters,
// up to a zero length. The bytes 1 a 3 c o m 0 give "a.com". A label that claims more than the
// message holds is cut at its end.
std::string questionName(const std::uint8_t* message, std::size_t size) {
    std::string name;
    for (std::size_t i = 12; i < size && message[i] != 0; i += message[i] + 1u) {
        if (!name.empty()) {
            name += '.';
        }
        name.append(reinterpret_cast<const char*>(message + i + 1),
                    std::min<std::size_t>(message[i], size - i - 1));
    }
    return name;
}

} // namespace

DNSResponder::DNSResponder(const NetLab& lab, std::string address, Mode mode, std::uint8_t rcode)
    : m_address(std::move(address)), m_mode(mode), m_rcode(rcode) {
    m_thread = NetLab::startIn(lab.peer(), [this](const auto& ready) { serve(ready); });
}

DNSResponder::~DNSResponder() {
    m_stop = true;
    m_thread.join();
}

std::vector<std::string> DNSResponder::names() const {
    std::lock_guard lock(m_mutex);
    return m_names;
}

void DNSResponder::serve(const std::function<void()>& ready) {
    const int fd = boundUDP(m_address);
    const int other = boundUDP("203.0.113.2");
    // Called after both binds, so that a query sent from then on has a socket to arrive at.
    ready();
    std::uint8_t buffer[1500];
    while (!m_stop) {
        pollfd entry{fd, POLLIN, 0};
        // The 10 ms limit bounds how long an idle loop takes to notice m_stop, and so how long the
        // destructor waits.
        if (::poll(&entry, 1, 10) <= 0) {
            continue;
        }
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const auto n =
            ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        // Covers a failed receive (-1) as well as a message shorter than the header.
        if (n < 12) {
            continue;
        }
        {
            std::lock_guard lock(m_mutex);
            m_names.push_back(questionName(buffer, static_cast<std::size_t>(n)));
        }
        buffer[2] |= 0x80; // QR
        // Replaces the whole byte with the recursion-available bit and the response code: code 3
        // gives 0x83.
        buffer[3] = static_cast<std::uint8_t>(0x80 | m_rcode);
        int replyFrom = fd;
        switch (m_mode) {
        case Mode::answer:
            break;
        case Mode::wrongID:
            buffer[0] ^= 0xFF;
            break;
        case Mode::notResponse:
            buffer[2] &= 0x7F;
            break;
        case Mode::otherAddress:
            replyFrom = other;
            break;
        case Mode::silent:
            // This continues the while loop: the name is already recorded, but nothing is sent.
            continue;
        }
        ::sendto(replyFrom, buffer, static_cast<std::size_t>(n), 0,
                 reinterpret_cast<const sockaddr*>(&from), length);
    }
    ::close(fd);
    ::close(other);
}

} // namespace skelvane::test
