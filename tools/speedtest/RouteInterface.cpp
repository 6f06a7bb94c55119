/*
 * Finds the outgoing interface in two steps: it learns which local address the kernel picks for a
 * host, then looks for the interface that carries it. localAddressTowards does the first with a
 * connected datagram socket, and routeInterface does the second by walking the system's interface
 * list with sameAddress. A failure in either step gives an absent result, not an error.
 */
#include "RouteInterface.h"

#include <cstring>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace skelvane {

namespace {

// Compares the address bytes alone: the socket's side also holds a port the kernel chose, so
// comparing whole structures would never match. An interface entry may have no address, hence the
// null check, and families other than IPv4 and IPv6 never match.
bool sameAddress(const sockaddr* a, const sockaddr_storage& b) {
    if (a == nullptr || a->sa_family != b.ss_family) {
        return false;
    }
    if (a->sa_family == AF_INET) {
        return std::memcmp(&reinterpret_cast<const sockaddr_in*>(a)->sin_addr,
                           &reinterpret_cast<const sockaddr_in*>(&b)->sin_addr,
                           sizeof(in_addr)) == 0;
    }
    if (a->sa_family == AF_INET6) {
        return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr,
                           &reinterpret_cast<const sockaddr_in6*>(&b)->sin6_addr,
                           sizeof(in6_addr)) == 0;
    }
    return false;
}

std::optional<sockaddr_storage> localAddressTowards(const std::string& host,
                                                    const std::string& port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // With no socket type set, getaddrinfo would list the same address once for each type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) {
        return std::nullopt;
    }
    std::optional<sockaddr_storage> local;
    // The first address with a route wins: if a host's IPv6 address cannot be connected, its IPv4
    // address is tried next.
    for (const addrinfo* a = found; a != nullptr && !local; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            continue;
        }
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            local = address;
        }
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return local;
}

} // namespace

std::optional<std::string> routeInterface(const std::string& hostAndPort) {
    const auto colon = hostAndPort.rfind(':');
    // Only a single colon separates a port: "name:8080" has its first and last colon at 4 and
    // splits into "name" and "8080". An IPv6 literal has several, so it stays whole and gets port
    // 443.
    const bool hasPort = colon != std::string::npos && hostAndPort.find(':') == colon;
    const std::string host = hasPort ? hostAndPort.substr(0, colon) : hostAndPort;
    const std::string port = hasPort ? hostAndPort.substr(colon + 1) : "443";
    const auto local = localAddressTowards(host, port);
    if (!local) {
        return std::nullopt;
    }
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) {
        return std::nullopt;
    }
    std::optional<std::string> name;
    for (const ifaddrs* i = interfaces; i != nullptr && !name; i = i->ifa_next) {
        if (sameAddress(i->ifa_addr, *local)) {
            // Copies the text, which belongs to the list freed below.
            name = i->ifa_name;
        }
    }
    ::freeifaddrs(interfaces);
    return name;
}

} // namespace skelvane
