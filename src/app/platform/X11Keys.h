#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct xcb_connection_t;

namespace skelvane {

// The X11 key symbol of a key named as KeyCombo names keys ("W", "F5", "PgUp", ","); absent for
// a name it does not know.
std::optional<std::uint32_t> x11KeySym(std::string_view keyName);

// The first key code of the server's keyboard that produces the symbol; absent when none does.
std::optional<std::uint8_t> x11KeyCode(xcb_connection_t* connection, std::uint32_t keySym);

} // namespace skelvane
