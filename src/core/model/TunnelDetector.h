#pragma once

#include <optional>
#include <string>
#include <vector>

namespace skelvane::TunnelDetector {

// A VPN tunnel or a local name-lookup proxy is in use: some DNS server is a local resolver,
// or else the primary interface is a tunnel.
bool tunnelActive(const std::vector<std::string>& dnsServers,
                  const std::optional<std::string>& primaryInterface);
// A loopback address: dotted IPv4 whose first part is written "127", or the IPv6 loopback.
bool isLocalResolver(const std::string& address);
// The name begins with "utun", "ipsec" or "ppp" (case-sensitive).
bool isTunnelInterface(const std::optional<std::string>& name);

} // namespace skelvane::TunnelDetector
