#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace skelvane {

class StatusItemController;

// Holds what the launch opens under the tray icon (the panel of --show, the launch URLs) until
// the tray host has shown the icon in its place: before that the icon stands at the screen's
// corner, and a panel placed under it would open there. Where no tray can tell the place (no
// X11), it goes on at once; without a place after `limit` (no tray host yet, or one that does
// not tell) it goes on without one and says so in the debug log. A tray host may arrive during
// the wait, so whether there is none is only known once it has ended.
class TrayPlaceWait final : public QObject {
    Q_OBJECT

public:
    TrayPlaceWait(StatusItemController& item, std::chrono::milliseconds limit,
                  QObject* parent = nullptr);

    bool isReady() const { return m_ready; }
    // Once ready: whether the desktop still had no system tray when the wait ended.
    bool trayMissing() const { return m_trayMissing; }

Q_SIGNALS:
    // Once, from a later turn of the event loop than the making.
    void ready();

private:
    void finish();

    QTimer m_limit;
    bool m_ready = false;
    bool m_trayMissing = false;
};

} // namespace skelvane
