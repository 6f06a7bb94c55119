#pragma once

#include "model/Instant.h"

#include <optional>
#include <string>

namespace skelvane {

// The identity of the network in use from `time` on, until the next context.
struct NetworkContext {
    Instant time = 0;
    std::string linkKind; // "wifi", "ethernet", "cellular", "other" or "none"; not checked on read
    std::optional<std::string> interface;
    std::optional<std::string> ssid;
    std::optional<std::string> gateway;
    std::optional<std::string> publicIP;
    std::optional<std::string> provider;
    bool tunnel = false;

    bool operator==(const NetworkContext&) const = default;
};

} // namespace skelvane
