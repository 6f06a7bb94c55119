#pragma once

#include "probes/LinkInfo.h"

#include <optional>
#include <string>
#include <vector>

namespace skelvane {

// The interfaces that could carry traffic and the one the default route uses, as netlink and
// /sys/class/net show them.
struct NetworkPath {
    struct Interface {
        std::string name;
        LinkInfo::Kind kind = LinkInfo::Kind::other; // never `none`

        bool operator==(const Interface&) const = default;
    };

    std::vector<Interface> available; // up, with carrier, not loopback; by interface index
    std::optional<std::string> used;  // interface of the lowest-metric default route, when
                                      // it is available (IPv4 first, then IPv6)
    bool metered = false;

    // Absent when netlink gives no answer within `timeout` seconds.
    static std::optional<NetworkPath> read(double timeout, const std::string& sysClassNet,
                                           bool metered);

    bool operator==(const NetworkPath&) const = default;
};

} // namespace skelvane
