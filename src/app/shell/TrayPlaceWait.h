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
// not tell) it goes on without one and says so in the debug log.
class TrayPlaceWait final : public QObject {
    Q_OBJECT

public:
    TrayPlaceWait(StatusItemController& item, std::chrono::milliseconds limit,
                  QObject* parent = nullptr);

    bool isReady() const { return m_ready; }

Q_SIGNALS:
    // Once, from a later turn of the event loop than the making.
    void ready();

private:
    void finish();

    QTimer m_limit;
    bool m_ready = false;
};

} // namespace skelvane
