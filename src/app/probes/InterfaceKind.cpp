/*
 * Probes an interface's sysfs directory in a fixed order where the first match wins, so a missing
 * or unreadable file simply falls through to the next test.
 */
#include "probes/InterfaceKind.h"

#include <fstream>
#include <net/if_arp.h>

namespace skelvane {

namespace {

bool ueventSaysWwan(const std::filesystem::path& uevent) {
    std::ifstream in(uevent);
    std::string line;
    while (std::getline(in, line)) {
        if (line == "DEVTYPE=wwan") {
            return true;
        }
    }
    return false;
}

} // namespace

LinkInfo::Kind interfaceKind(const std::filesystem::path& sysClassNet, const std::string& name) {
    const auto dir = sysClassNet / name;
    std::error_code ignored;
    if (std::filesystem::exists(dir / "wireless", ignored) ||
        std::filesystem::exists(dir / "phy80211", ignored)) {
        return LinkInfo::Kind::wifi;
    }
    if (ueventSaysWwan(dir / "uevent")) {
        return LinkInfo::Kind::cellular;
    }
    std::ifstream typeFile(dir / "type");
    int type = -1;
    // Comes last because wireless and wwan devices can report the Ethernet type too; a missing or
    // non-numeric file fails the extraction and ends as other.
    if (typeFile >> type && type == ARPHRD_ETHER) {
        return LinkInfo::Kind::ethernet;
    }
    return LinkInfo::Kind::other;
}

} // namespace skelvane
