/*
 * Joins the netlink snapshot with the sysfs kinds, applying one usability test to both the listed
 * interfaces and the default route, so `used` names a listed interface.
 */
#include "probes/NetworkPath.h"

#include "probes/InterfaceKind.h"
#include "probes/NetlinkState.h"

#include <net/if.h>
#include <sys/socket.h>

namespace skelvane {

std::optional<NetworkPath> NetworkPath::read(double timeout, const std::string& sysClassNet,
                                             bool metered) {
    const auto state = NetlinkState::read(timeout);
    if (!state) {
        return std::nullopt;
    }
    const auto usable = [](const NetlinkState::Link& l) {
        return (l.flags & IFF_UP) != 0 && (l.flags & IFF_RUNNING) != 0 &&
               (l.flags & IFF_LOOPBACK) == 0;
    };
    NetworkPath path;
    path.metered = metered;
    for (const auto& l : state->links) {
        if (usable(l)) {
            path.available.push_back({l.name, interfaceKind(sysClassNet, l.name)});
        }
    }
    // Family outranks metric: an IPv4 route of metric 600 wins over an IPv6 route of metric 100.
    const auto* route = state->bestDefault(AF_INET, usable);
    if (route == nullptr) {
        route = state->bestDefault(AF_INET6, usable);
    }
    if (route != nullptr) {
        // Not null here, as bestDefault skips routes whose interface has no link.
        path.used = state->link(route->interfaceIndex)->name;
    }
    return path;
}

} // namespace skelvane
