#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace skelvane {

// The router, the primary interface and the IPv4 DNS servers of the system.
struct RoutingInfo {
    std::optional<std::string> gateway;          // IPv4 router address
    std::optional<std::string> primaryInterface; // interface of that default route
    std::vector<std::string> dnsServers;         // IPv4 only, in the system's order

    // A fresh snapshot: the lowest-metric IPv4 default route, and the DNS servers of
    // /etc/resolv.conf, or those systemd-resolved forwards to when that file names only its
    // local stub. Never fails: what cannot be read is absent or empty.
    static RoutingInfo current();
    // The same with other resolver files, for tests.
    static RoutingInfo current(const std::filesystem::path& resolvConf,
                               const std::filesystem::path& resolvedUpstream);

    bool operator==(const RoutingInfo&) const = default;
};

} // namespace skelvane
