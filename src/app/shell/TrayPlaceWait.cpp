/*
 * Ends the wait on whichever comes first, the icon's placement or the time limit. Every way leads
 * to finish, which records the tray's state before it emits ready.
 */
#include "shell/TrayPlaceWait.h"

#include "debug/Log.h"
#include "panel/StatusItemController.h"

#include <QSystemTrayIcon>

namespace skelvane {

TrayPlaceWait::TrayPlaceWait(StatusItemController& item, std::chrono::milliseconds limit,
                             QObject* parent)
    : QObject(parent) {
    if (!StatusItemController::canTellPlace() || !item.anchor().isEmpty()) {
        // Queued, because a caller can connect to ready only after the constructor has returned.
        QMetaObject::invokeMethod(this, &TrayPlaceWait::finish, Qt::QueuedConnection);
        return;
    }
    connect(&item, &StatusItemController::placed, this, &TrayPlaceWait::finish);
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this, limit] {
        Log::debug([limit] {
            return "tray icon not placed after " + std::to_string(limit.count()) +
                   " ms: the panel opens without it";
        });
        finish();
    });
    m_limit.start(limit);
}

void TrayPlaceWait::finish() {
    // The connection to placed outlives the wait, so a later placement arrives here again and must
    // not emit a second time.
    if (m_ready) {
        return;
    }
    m_ready = true;
    m_trayMissing = !QSystemTrayIcon::isSystemTrayAvailable();
    m_limit.stop();
    Q_EMIT ready();
}

} // namespace skelvane
