/*
 * Takes a snapshot by opening a route socket, dumping links and then routes into libnl caches, and
 * copying what is kept into plain values, so nothing in the result points into libnl memory.
 * Failure to connect or to fill either cache gives no snapshot rather than a partial one. The sort
 * by metric at the end is what lets bestDefault return its first match.
 */
#include "probes/NetlinkState.h"

#include <algorithm>
#include <arpa/inet.h>
#include <linux/rtnetlink.h>
#include <memory>
#include <netlink/netlink.h>
#include <netlink/route/link.h>
#include <netlink/route/route.h>
#include <sys/socket.h>

namespace skelvane {

namespace {

struct SocketDeleter {
    void operator()(nl_sock* s) const { nl_socket_free(s); }
};
struct CacheDeleter {
    void operator()(nl_cache* c) const { nl_cache_free(c); }
};
using Cache = std::unique_ptr<nl_cache, CacheDeleter>;

std::optional<std::string> addressText(nl_addr* address) {
    if (address == nullptr) {
        return std::nullopt;
    }
    const int family = nl_addr_get_family(address);
    // inet_ntop reads a full 4 or 16 bytes whatever length is stored, so other lengths are turned
    // away first.
    const unsigned needed = family == AF_INET ? 4 : family == AF_INET6 ? 16 : 0;
    if (needed == 0 || nl_addr_get_len(address) != needed) {
        return std::nullopt;
    }
    char text[INET6_ADDRSTRLEN];
    if (inet_ntop(family, nl_addr_get_binary_addr(address), text, sizeof text) == nullptr) {
        return std::nullopt;
    }
    return std::string(text);
}

// The cast is unchecked: `Object` must be the type that the cache holds.
template <typename Object, typename Visit> void forEach(nl_cache* cache, Visit visit) {
    for (nl_object* o = nl_cache_get_first(cache); o != nullptr; o = nl_cache_get_next(o)) {
        visit(reinterpret_cast<Object*>(o));
    }
}

} // namespace

std::optional<NetlinkState> NetlinkState::read(double timeout) {
    const std::unique_ptr<nl_sock, SocketDeleter> sock(nl_socket_alloc());
    if (!sock || nl_connect(sock.get(), NETLINK_ROUTE) < 0) {
        return std::nullopt;
    }
    // The kernel answers a dump at once; the receive time-out only bounds a stuck socket.
    const auto micros = static_cast<long long>(timeout * 1e6);
    // tv_usec must stay below a million, so 1.5 s becomes 1 s and 500000 µs. A limit of zero would
    // mean waiting without end.
    timeval limit{static_cast<time_t>(micros / 1'000'000),
                  static_cast<suseconds_t>(micros % 1'000'000)};
    setsockopt(nl_socket_get_fd(sock.get()), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);

    nl_cache* rawLinks = nullptr;
    nl_cache* rawRoutes = nullptr;
    if (rtnl_link_alloc_cache(sock.get(), AF_UNSPEC, &rawLinks) < 0) {
        return std::nullopt;
    }
    // Owned before the second dump, so that a failure there still frees the links.
    const Cache links(rawLinks);
    if (rtnl_route_alloc_cache(sock.get(), AF_UNSPEC, 0, &rawRoutes) < 0) {
        return std::nullopt;
    }
    const Cache routes(rawRoutes);

    NetlinkState state;
    forEach<rtnl_link>(links.get(), [&](rtnl_link* l) {
        const char* name = rtnl_link_get_name(l);
        state.links.push_back(
            {rtnl_link_get_ifindex(l), name != nullptr ? name : "", rtnl_link_get_flags(l)});
    });
    std::ranges::sort(state.links, {}, &Link::index);

    forEach<rtnl_route>(routes.get(), [&](rtnl_route* r) {
        nl_addr* destination = rtnl_route_get_dst(r);
        if (rtnl_route_get_table(r) != RT_TABLE_MAIN || rtnl_route_get_type(r) != RTN_UNICAST ||
            (destination != nullptr && nl_addr_get_prefixlen(destination) != 0) ||
            rtnl_route_get_nnexthops(r) < 1) {
            return;
        }
        // A multipath route is represented by its first next hop alone.
        rtnl_nexthop* hop = rtnl_route_nexthop_n(r, 0);
        state.defaults.push_back({rtnl_route_get_family(r), rtnl_route_nh_get_ifindex(hop),
                                  rtnl_route_get_priority(r),
                                  addressText(rtnl_route_nh_get_gateway(hop))});
    });
    // Stable, so routes of equal metric keep the order of the dump.
    std::ranges::stable_sort(state.defaults, {}, &DefaultRoute::metric);
    return state;
}

// The pointer refers into `links` and lasts until that vector changes. Null for an unknown index,
// such as an interface that appeared between the two dumps.
const NetlinkState::Link* NetlinkState::link(int index) const {
    const auto found = std::ranges::find(links, index, &Link::index);
    return found == links.end() ? nullptr : &*found;
}

} // namespace skelvane
