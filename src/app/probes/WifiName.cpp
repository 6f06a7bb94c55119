/*
 * Asks the kernel over generic netlink for an interface's SSID: of() sends one request, and
 * takeSSID() writes the name from the reply into an optional that of() owns. current() picks the
 * interface from sysfs and leaves the question to of(). A netlink step that fails gives an absent
 * name, not an error.
 */
#include "probes/WifiName.h"

#include "probes/InterfaceKind.h"
#include "texts/ValidUTF8.h"

#include <algorithm>
#include <linux/nl80211.h>
#include <memory>
#include <net/if.h>
#include <netlink/genl/ctrl.h>
#include <netlink/genl/genl.h>
#include <netlink/netlink.h>
#include <sys/socket.h>
#include <vector>

namespace skelvane::WifiName {

namespace {

struct SocketDeleter {
    void operator()(nl_sock* s) const { nl_socket_free(s); }
};
struct MessageDeleter {
    void operator()(nl_msg* m) const { nlmsg_free(m); }
};

// Called by libnl inside nl_recvmsgs_default() for a valid message, with the optional registered
// as `out`. A reply without an SSID leaves that optional as it was.
int takeSSID(nl_msg* message, void* out) {
    nlattr* attributes[NL80211_ATTR_MAX + 1] = {};
    if (genlmsg_parse(nlmsg_hdr(message), 0, attributes, NL80211_ATTR_MAX, nullptr) == 0 &&
        attributes[NL80211_ATTR_SSID] != nullptr) {
        const nlattr* ssid = attributes[NL80211_ATTR_SSID];
        // Built with an explicit length, because SSID bytes are not null-terminated and may
        // contain zeros.
        static_cast<std::optional<std::string>*>(out)->emplace(
            static_cast<const char*>(nla_data(ssid)), static_cast<std::size_t>(nla_len(ssid)));
    }
    return NL_SKIP;
}

} // namespace

std::optional<std::string> of(const std::string& interfaceName) {
    const unsigned index = if_nametoindex(interfaceName.c_str());
    if (index == 0) {
        return std::nullopt;
    }
    const std::unique_ptr<nl_sock, SocketDeleter> sock(nl_socket_alloc());
    if (!sock || genl_connect(sock.get()) < 0) {
        return std::nullopt;
    }
    const timeval limit{1, 0};
    // Without a limit, a missing reply would block for good. Set before the family lookup, which
    // already waits for one.
    setsockopt(nl_socket_get_fd(sock.get()), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    const int family = genl_ctrl_resolve(sock.get(), "nl80211");
    const std::unique_ptr<nl_msg, MessageDeleter> request(nlmsg_alloc());
    if (family < 0 || !request ||
        genlmsg_put(request.get(), NL_AUTO_PORT, NL_AUTO_SEQ, family, 0, 0,
                    NL80211_CMD_GET_INTERFACE, 0) == nullptr ||
        nla_put_u32(request.get(), NL80211_ATTR_IFINDEX, index) < 0) {
        return std::nullopt;
    }
    std::optional<std::string> ssid;
    nl_socket_modify_cb(sock.get(), NL_CB_VALID, NL_CB_CUSTOM, takeSSID, &ssid);
    if (nl_send_auto(sock.get(), request.get()) < 0 || nl_recvmsgs_default(sock.get()) < 0) {
        return std::nullopt;
    }
    if (!ssid || ssid->empty()) {
        return std::nullopt;
    }
    return validUTF8(*ssid);
}

std::optional<std::string> current() {
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", error)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is arbitrary; sorting makes the choice repeatable. It compares text, so
    // wlan10 comes before wlan2.
    std::ranges::sort(names);
    for (const auto& name : names) {
        if (interfaceKind("/sys/class/net", name) == LinkInfo::Kind::wifi) {
            // Only the first wireless interface is asked, even when it is not connected and a
            // later one is.
            return of(name);
        }
    }
    return std::nullopt;
}

} // namespace skelvane::WifiName
