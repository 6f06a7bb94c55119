/*
 * Checks the display name of a connection, which is chosen by link kind first. Known kinds have a
 * fixed label, with the network name added for Wi-Fi, and an unknown kind falls back to its
 * interface name.
 */
#include "panel/ConnectionName.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// Gateway and tunnel are set in every context, so a name that picked up either of them would fail
// the cases below.
NetworkContext context(std::string kind, std::optional<std::string> interface,
                       std::optional<std::string> ssid) {
    NetworkContext made;
    made.linkKind = std::move(kind);
    made.interface = std::move(interface);
    made.ssid = std::move(ssid);
    made.gateway = "192.0.2.1";
    made.tunnel = true; // never named here
    return made;
}

TEST(ConnectionNameTest, NameOfTheContext) {
    struct Case {
        const char* name;
        std::optional<NetworkContext> context;
        std::optional<std::string> expected;
    };
    // The kind none gives no name even though an interface is present. An unknown kind without an
    // interface gives none either, and its ssid is not used as a substitute. WiFi in other
    // capitals is such an unknown kind, hence wlan0.
    const Case cases[] = {
        {"no context", std::nullopt, std::nullopt},
        {"Wi-Fi with a name", context("wifi", "wlan0", "Home"), "Wi-Fi \u201CHome\u201D"},
        {"Wi-Fi without a name", context("wifi", "wlan0", std::nullopt), "Wi-Fi"},
        {"ethernet", context("ethernet", "eth0", std::nullopt), "Ethernet"},
        {"cellular", context("cellular", "wwan0", std::nullopt), "Mobile data"},
        {"none", context("none", "lo", std::nullopt), std::nullopt},
        {"other kind", context("other", "tun0", std::nullopt), "tun0"},
        {"other kind without an interface", context("other", std::nullopt, "x"), std::nullopt},
        {"kinds compare as exact text", context("WiFi", "wlan0", "Home"), "wlan0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConnectionName::of(c.context), c.expected);
    }
}

} // namespace
} // namespace skelvane
