#pragma once

#include "texts/EnumText.h"

#include <optional>
#include <string>

namespace skelvane {

struct NetworkPath;

// The summary of the network path the system uses.
struct LinkInfo {
    enum class Kind { wifi, ethernet, cellular, other, none };

    // The defaults are the fallback link, used before any report and when a read gets no answer.
    bool satisfied = true; // the path is usable
    Kind kind = Kind::other;
    bool isExpensive = false;   // NetworkManager calls the connection metered
    bool isConstrained = false; // Linux has no low-data mode: always false
    std::optional<std::string> interfaceName;

    static LinkInfo fromPath(const NetworkPath& path);

    // The current link, read at once from the kernel; the fallback link when netlink does not
    // answer within `timeout` seconds. Blocks the calling thread.
    static LinkInfo currentBlocking(double timeout);

    bool operator==(const LinkInfo&) const = default;
};

template <> struct EnumNames<LinkInfo::Kind> {
    static constexpr std::array<std::string_view, 5> names{"wifi", "ethernet", "cellular", "other",
                                                           "none"};
};

} // namespace skelvane
