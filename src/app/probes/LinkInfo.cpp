/*
 * Condenses a network path into a link summary, with the default-constructed summary standing in
 * when no path could be read.
 */
#include "probes/LinkInfo.h"

#include "probes/MeteredState.h"
#include "probes/NetworkPath.h"

#include <algorithm>

namespace skelvane {

LinkInfo LinkInfo::fromPath(const NetworkPath& path) {
    LinkInfo link;
    link.satisfied = path.used.has_value();
    link.isExpensive = path.metered;
    link.isConstrained = false;
    const auto used = std::ranges::find_if(path.available, [&](const NetworkPath::Interface& i) {
        return path.used && i.name == *path.used;
    });
    if (used != path.available.end()) {
        link.interfaceName = used->name;
        link.kind = used->kind;
    } else {
        // With eth0 available but no default route, the link is unsatisfied and of kind other;
        // none needs an empty list.
        link.kind = path.available.empty() ? Kind::none : Kind::other;
    }
    return link;
}

LinkInfo LinkInfo::currentBlocking(double timeout) {
    // The metered read can block up to half a second on top of `timeout`.
    const auto path = NetworkPath::read(timeout, "/sys/class/net", MeteredState::read());
    return path ? fromPath(*path) : LinkInfo{};
}

} // namespace skelvane
