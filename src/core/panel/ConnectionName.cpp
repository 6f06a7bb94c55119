/*
 * Turns the link kind of a network context into a display name. A kind without wording of its own,
 * even an unknown one, falls through to the interface's name, which may itself be absent.
 */
#include "panel/ConnectionName.h"

namespace skelvane::ConnectionName {

std::optional<std::string> of(const std::optional<NetworkContext>& context) {
    if (!context) {
        return std::nullopt;
    }
    const std::string& kind = context->linkKind;
    if (kind == "wifi") {
        return context->ssid ? "Wi-Fi \u201C" + *context->ssid + "\u201D" : "Wi-Fi";
    }
    if (kind == "ethernet") {
        return "Ethernet";
    }
    if (kind == "cellular") {
        return "Mobile data";
    }
    if (kind == "none") {
        return std::nullopt;
    }
    return context->interface;
}

} // namespace skelvane::ConnectionName
