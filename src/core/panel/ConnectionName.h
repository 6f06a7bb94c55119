#pragma once

#include "model/NetworkContext.h"

#include <optional>
#include <string>

namespace skelvane::ConnectionName {

// A short name of the network in use: Wi-Fi “Home” (or "Wi-Fi" without a network name),
// "Ethernet", "Mobile data", for any other kind the interface's name. Absent without a context,
// for the kind "none" and for another kind without an interface. Kinds compare as exact text.
std::optional<std::string> of(const std::optional<NetworkContext>& context);

} // namespace skelvane::ConnectionName
