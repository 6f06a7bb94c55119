#include "platform/HotKeyRegistry.h"

#include "debug/Log.h"
#include "platform/X11Keys.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

namespace skelvane {

namespace {

// The usual X11 places of Alt, Super and Num Lock (mod1, mod4, mod2), as every common keyboard
// layout sets them.
constexpr std::uint16_t altMask = XCB_MOD_MASK_1;
constexpr std::uint16_t metaMask = XCB_MOD_MASK_4;
constexpr std::uint16_t numLockMask = XCB_MOD_MASK_2;
constexpr std::uint16_t capsLockMask = XCB_MOD_MASK_LOCK;
// A press counts whatever the lock keys are; the grab is made once for each of their states.
constexpr std::array<std::uint16_t, 4> lockStates{0, numLockMask, capsLockMask,
                                                  numLockMask | capsLockMask};

std::uint16_t modifierMask(const KeyCombo& combo) {
    std::uint16_t mask = 0;
    mask |= combo.meta ? metaMask : 0;
    mask |= combo.ctrl ? XCB_MOD_MASK_CONTROL : 0;
    mask |= combo.alt ? altMask : 0;
    mask |= combo.shift ? XCB_MOD_MASK_SHIFT : 0;
    return mask;
}

void logRefused(const KeyCombo& combo, const char* why) {
    Log::debug([&] { return "hot key " + combo.text() + " not registered: " + why; });
}

} // namespace

HotKeyRegistry::HotKeyRegistry(QObject* parent) : QObject(parent) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        return;
    }
    // Grabs made on Qt's own connection deliver their presses to its event loop, where the
    // native event filter sees them before Qt drops them (the root window is none of ours).
    m_connection = x11->connection();
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    app->installNativeEventFilter(this);
}

HotKeyRegistry::~HotKeyRegistry() {
    if (m_connection) {
        unregisterHotKey();
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool HotKeyRegistry::registerHotKey(const KeyCombo& combo) {
    if (m_combo == combo) {
        return true;
    }
    if (!m_connection) {
        logRefused(combo, "no X11 display");
        return false;
    }
    const std::optional<std::uint32_t> sym = x11KeySym(combo.key);
    const std::optional<std::uint8_t> code = sym ? x11KeyCode(m_connection, *sym) : std::nullopt;
    if (!code) {
        logRefused(combo, "no such key on this keyboard");
        return false;
    }
    const Grab wanted{*code, modifierMask(combo)};
    // Another name for the keys held already ("Shift+1" and "Shift+!" on a US keyboard) needs
    // no new grab; releasing the old grab would release the new one.
    if (!(m_combo && wanted == m_grab)) {
        if (!grab(wanted, combo)) {
            return false;
        }
        unregisterHotKey();
    }
    m_combo = combo;
    m_grab = wanted;
    return true;
}

void HotKeyRegistry::unregisterHotKey() {
    if (m_combo) {
        release(m_grab);
        m_combo.reset();
        m_held = false;
    }
}

bool HotKeyRegistry::grab(const Grab& wanted, const KeyCombo& combo) {
    std::array<xcb_void_cookie_t, lockStates.size()> cookies{};
    for (std::size_t i = 0; i < lockStates.size(); ++i) {
        cookies[i] = xcb_grab_key_checked(m_connection, 1, m_root, wanted.modifiers | lockStates[i],
                                          wanted.keyCode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    // Another client's grab of the same key and modifiers is refused with an access error.
    bool held = true;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            held = false;
            std::free(error);
        }
    }
    if (!held) {
        release(wanted);
        logRefused(combo, "another program holds it");
    }
    return held;
}

void HotKeyRegistry::release(const Grab& grabbed) {
    for (std::uint16_t locks : lockStates) {
        xcb_ungrab_key(m_connection, grabbed.keyCode, m_root, grabbed.modifiers | locks);
    }
    xcb_flush(m_connection);
}

bool HotKeyRegistry::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!m_combo || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        return false;
    }
    // Presses and releases share one layout.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    const std::uint16_t modifiers = key->state & ~(numLockMask | capsLockMask);
    if (key->detail != m_grab.keyCode) {
        return false;
    }
    if (type == XCB_KEY_RELEASE) {
        // A window of ours that took the keyboard while the key was down (the panel its press
        // opened) gets the release instead of the root window; missing it would take the next
        // press for a repeat of this one.
        m_held = false;
        m_releasedAt = key->time;
        return key->event == m_root;
    }
    if (key->event != m_root || modifiers != m_grab.modifiers) {
        return false;
    }
    // A held key repeats its press: as presses alone, or (the server's default) as a release
    // and a press at the same instant. Only the first press of a hold is an action.
    const bool repeat = m_held || key->time == m_releasedAt;
    m_held = true;
    if (repeat) {
        return true;
    }
    // Later, not from inside Qt's event dispatch, so that a receiver may open windows; not once
    // the combination was let go meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_combo) {
                Q_EMIT pressed();
            }
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace skelvane
