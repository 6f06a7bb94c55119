#pragma once

#include <optional>
#include <string>

namespace skelvane {

// The name (SSID) of the Wi-Fi network an interface is connected to, read over nl80211; no
// permission is needed on Linux. The name comes back as valid UTF-8 (the raw bytes may be
// anything), absent when the interface is not Wi-Fi, not connected, or cannot be asked.
namespace WifiName {

std::optional<std::string> of(const std::string& interfaceName);
// The name on the first wireless interface, by interface name.
std::optional<std::string> current();

} // namespace WifiName

} // namespace skelvane
