/*
 * Asks the X server, over Qt's own connection, who owns the selection that a compositing manager
 * holds for the screen. This takes two round trips, from name to atom and from atom to owner. Only
 * a reply that names no owner gives false; a step that fails gives true.
 */
#include "platform/ScreenCompositing.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace skelvane {

bool screenIsComposited() {
    auto* app = qGuiApp;
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        return true;
    }
    xcb_connection_t* connection = x11->connection();
    // The screen the display name points at, as the connection itself took it.
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    // A null name makes xcb read DISPLAY: ":0.1" gives screen 1, hence _NET_WM_CM_S1.
    if (!xcb_parse_display(nullptr, &host, &display, &screen)) {
        screen = 0;
    }
    std::free(host);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    // xcb allocates its replies with malloc, so they are released with free.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()),
            nullptr),
        &std::free);
    if (!atom) {
        return true;
    }
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    return !owner || owner->owner != XCB_NONE;
}

} // namespace skelvane
