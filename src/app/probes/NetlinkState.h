#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skelvane {

// One snapshot of the kernel's links and default routes, read over rtnetlink (libnl).
struct NetlinkState {
    struct Link {
        int index = 0;
        std::string name;
        unsigned flags = 0; // IFF_*
    };
    struct DefaultRoute {
        int family = 0; // AF_INET or AF_INET6
        int interfaceIndex = 0;
        std::uint32_t metric = 0;
        std::optional<std::string> gateway; // in its address family's text form
    };

    std::vector<Link> links;            // by interface index
    std::vector<DefaultRoute> defaults; // main table, lowest metric first

    // Absent when netlink cannot be opened or does not answer within `timeout` seconds.
    static std::optional<NetlinkState> read(double timeout);

    const Link* link(int index) const;
    // The lowest-metric default route of `family` whose interface passes `usable`.
    template <typename Usable> const DefaultRoute* bestDefault(int family, Usable usable) const {
        for (const auto& route : defaults) {
            const Link* l = link(route.interfaceIndex);
            if (route.family == family && l != nullptr && usable(*l)) {
                return &route;
            }
        }
        return nullptr;
    }
};

} // namespace skelvane
