#pragma once

#include <optional>
#include <string>

namespace skelvane {

// The network interface the system would send through to reach a host given as "name:port"
// (or a bare name): the kernel picks the route when a UDP socket is connected, which sends
// nothing, and the interface is the one holding the socket's local address. Absent when the
// name does not resolve or no interface holds that address.
std::optional<std::string> routeInterface(const std::string& hostAndPort);

} // namespace skelvane
