#pragma once

#include "probes/LinkInfo.h"

#include <filesystem>
#include <string>

namespace skelvane {

// The kind of a network interface from what sysfs says of it (`sysClassNet` is normally
// /sys/class/net): wireless → wifi, a wwan device → cellular, ARP type Ethernet → ethernet,
// anything else → other.
LinkInfo::Kind interfaceKind(const std::filesystem::path& sysClassNet, const std::string& name);

} // namespace skelvane
