#include "platform/SessionBusAddress.h"

#include <cstdlib>
#include <filesystem>

namespace skelvane::SessionBusAddress {

namespace {

// libdbus knows no "disabled" transport: connecting fails at once and quietly.
constexpr const char* nowhere = "disabled:";

// A D-Bus address value: bytes outside the few always-safe ones are written as %XX.
std::string escaped(const std::string& value) {
    std::string out;
    for (const unsigned char c : value) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
            c == '-' || c == '_' || c == '/' || c == '.' || c == '\\' || c == '*') {
            out += static_cast<char>(c);
        } else {
            constexpr const char* digits = "0123456789ABCDEF";
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xf];
        }
    }
    return out;
}

} // namespace

std::optional<std::string> withoutAutolaunch(const char* current, const char* runtimeDir) {
    // libdbus takes an empty address for an unset one.
    if (current != nullptr && *current != '\0') {
        return std::nullopt;
    }
    if (runtimeDir != nullptr && *runtimeDir != '\0') {
        const std::filesystem::path bus = std::filesystem::path(runtimeDir) / "bus";
        std::error_code error;
        if (std::filesystem::is_socket(bus, error)) {
            return "unix:path=" + escaped(bus.string());
        }
    }
    return nowhere;
}

void preventAutolaunch() {
    const auto address =
        withoutAutolaunch(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"));
    if (address) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
    }
}

} // namespace skelvane::SessionBusAddress
