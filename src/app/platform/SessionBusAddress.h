#pragma once

#include <optional>
#include <string>

namespace skelvane::SessionBusAddress {

// libdbus starts a session bus of its own when DBUS_SESSION_BUS_ADDRESS is unset (on X11 through
// dbus-launch), and that bus and its launcher outlive the program. Qt connects to the session
// bus while the application object starts (tray icon, theme, accessibility), so the address is
// settled before that.

// The address to put in the environment: none when `current` names one; else the user's bus
// at `runtimeDir`/bus when that socket exists; else an address that connects nowhere, so that the
// program runs without a session bus. Either argument may be null.
std::optional<std::string> withoutAutolaunch(const char* current, const char* runtimeDir);

// Sets DBUS_SESSION_BUS_ADDRESS by withoutAutolaunch() from the environment. Call before anything
// connects to the session bus.
void preventAutolaunch();

} // namespace skelvane::SessionBusAddress
