/*
 * Builds the snapshot from two independent sources, netlink for the default route and resolver
 * files for the DNS servers, so a failed read of one leaves the other's fields filled.
 */
#include "probes/RoutingInfo.h"

#include "probes/NetlinkState.h"
#include "probes/ResolvConf.h"

#include <fstream>
#include <sstream>
#include <sys/socket.h>

namespace skelvane {

namespace {

// A file that cannot be opened leaves the text empty, so the parser gets an empty string rather
// than an error.
std::vector<std::string> nameserversIn(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return ResolvConf::nameservers(text.str());
}

} // namespace

RoutingInfo RoutingInfo::current() {
    return current("/etc/resolv.conf", "/run/systemd/resolve/resolv.conf");
}

RoutingInfo RoutingInfo::current(const std::filesystem::path& resolvConf,
                                 const std::filesystem::path& resolvedUpstream) {
    RoutingInfo info;
    if (const auto state = NetlinkState::read(1.0)) {
        if (const auto* route = state->bestDefault(AF_INET, [](const auto&) { return true; })) {
            info.gateway = route->gateway;
            info.primaryInterface = state->link(route->interfaceIndex)->name;
        }
    }
    auto servers = nameserversIn(resolvConf);
    if (ResolvConf::onlyResolvedStub(servers)) {
        servers = nameserversIn(resolvedUpstream);
    }
    for (auto& server : servers) {
        // An IPv4-mapped IPv6 address can hold dots too, so the colon test is what drops it.
        if (server.find('.') != std::string::npos && server.find(':') == std::string::npos) {
            info.dnsServers.push_back(std::move(server));
        }
    }
    return info;
}

} // namespace skelvane
