/*
 * Turns a key name into an X11 key symbol, and a symbol into a key code of the connected server's
 * keyboard. The first step works from a table and arithmetic alone; the second fetches the
 * server's whole mapping and waits for the reply. Both give an absent value when they find
 * nothing.
 */
#include "platform/X11Keys.h"

#include <xcb/xcb.h>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <utility>

namespace skelvane {

namespace {

// Names match exactly, case included. "Return" is the main key and "Enter" the one on the keypad,
// so the two are not interchangeable.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 18> namedKeys{{
    {"Space", XK_space},
    {"Tab", XK_Tab},
    {"Backspace", XK_BackSpace},
    {"Return", XK_Return},
    {"Enter", XK_KP_Enter},
    {"Esc", XK_Escape},
    {"Ins", XK_Insert},
    {"Del", XK_Delete},
    {"Home", XK_Home},
    {"End", XK_End},
    {"PgUp", XK_Prior},
    {"PgDown", XK_Next},
    {"Left", XK_Left},
    {"Up", XK_Up},
    {"Right", XK_Right},
    {"Down", XK_Down},
    {"Print", XK_Print},
    {"Pause", XK_Pause},
}};

constexpr int functionKeys = 35; // F1 to F35, as X11 has them

} // namespace

std::optional<std::uint32_t> x11KeySym(std::string_view keyName) {
    if (keyName.size() == 1) {
        // Printable ASCII symbols are their own codes; a letter's key is found by its lower case.
        const auto c = static_cast<unsigned char>(keyName[0]);
        if (c > 0x20 && c < 0x7f) {
            return static_cast<std::uint32_t>(std::tolower(c));
        }
        return std::nullopt;
    }
    for (const auto& [name, sym] : namedKeys) {
        if (name == keyName) {
            return sym;
        }
    }
    int n = 0;
    const char* end = keyName.data() + keyName.size();
    // The rest of the name must be a whole number from 1 to 35: "F5" gives XK_F1 + 4, while "F05",
    // "F36" and "F5x" are refused. A number too large for int leaves n at 0 and fails the range
    // check.
    if (keyName.size() > 1 && keyName[0] == 'F' &&
        std::from_chars(keyName.data() + 1, end, n).ptr == end && n >= 1 && n <= functionKeys &&
        keyName[1] != '0') {
        return static_cast<std::uint32_t>(XK_F1 + n - 1);
    }
    return std::nullopt;
}

std::optional<std::uint8_t> x11KeyCode(xcb_connection_t* connection, std::uint32_t keySym) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Both ends of the range count: key codes 8 to 255 make 248.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_keyboard_mapping_reply(
            connection,
            xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)),
            nullptr),
        &std::free);
    if (!mapping) {
        return std::nullopt;
    }
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    for (int code = 0; code < count; ++code) {
        for (int i = 0; i < perCode; ++i) {
            // The mapping is one flat array with perCode symbols for each key code; at 7 per code,
            // the third code's symbols start at index 14. A match in any column counts, so a
            // symbol that needs a modifier also yields its key, without telling which modifier.
            if (syms[code * perCode + i] == keySym) {
                return static_cast<std::uint8_t>(setup->min_keycode + code);
            }
        }
    }
    return std::nullopt;
}

} // namespace skelvane
