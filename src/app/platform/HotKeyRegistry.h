#pragma once

#include "settings/KeyCombo.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace skelvane {

// The global hot key: one key combination grabbed on the X11 root window, so that it reaches us
// whichever window has the focus, also with Num Lock or Caps Lock on. Its presses are signalled
// on the main thread. Needs a QGuiApplication on the xcb platform, made before the registry and
// destroyed after it; elsewhere (offscreen, Wayland) nothing can be grabbed and every
// registration fails.
class HotKeyRegistry : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit HotKeyRegistry(QObject* parent = nullptr);
    ~HotKeyRegistry() override;

    // Grabs the combination, whose presses then signal `pressed`. It replaces the combination
    // registered before, which is released once the new grab holds.
    // False when the grab fails (no X11, a key this keyboard lacks, or another program holds
    // the combination): one debug line says why, and the earlier registration stays as it was.
    bool registerHotKey(const KeyCombo& combo);

    // Releases the registered combination, if any.
    void unregisterHotKey();

    // The registered combination, absent when none is.
    const std::optional<KeyCombo>& current() const { return m_combo; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    // At each press of the registered combination (a key held down is one press), from the
    // event loop rather than from inside Qt's event dispatch, so that a receiver may open windows.
    void pressed();

private:
    struct Grab {
        std::uint8_t keyCode = 0;
        std::uint16_t modifiers = 0;

        bool operator==(const Grab&) const = default;
    };

    bool grab(const Grab& grab, const KeyCombo& combo);
    void release(const Grab& grab);

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::optional<KeyCombo> m_combo;
    Grab m_grab;
    bool m_held = false;            // pressed and not yet released
    std::uint32_t m_releasedAt = 0; // server time of the last release
};

} // namespace skelvane
