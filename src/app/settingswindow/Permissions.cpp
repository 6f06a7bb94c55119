/*
 * Reports the notification and location permissions to QML as state names and passes on requests
 * to refresh or allow them. Nothing is cached here: each read asks the controllers again, and
 * their change signals are forwarded to make bindings read anew.
 */
#include "settingswindow/Permissions.h"

#include "notifications/LocationAccess.h"
#include "notifications/NotificationController.h"

namespace skelvane {

namespace {

template <typename E> QString caseName(E value) {
    const auto name = toText(value);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

Permissions::Permissions(NotificationController& notifications, LocationAccess& location,
                         QObject* parent)
    : QObject(parent), m_notifications(notifications), m_location(location) {
    connect(&m_notifications, &NotificationController::accessChanged, this,
            &Permissions::notificationsChanged);
    connect(&m_location, &LocationAccess::stateChanged, this, &Permissions::locationChanged);
}

QString Permissions::notifications() const {
    // Tested first, so a missing server wins over whatever access() holds, even an earlier
    // "allowed".
    if (m_notifications.serverMissing()) {
        return QStringLiteral("unavailable");
    }
    return caseName(m_notifications.access());
}

QString Permissions::location() const {
    return caseName(m_location.state());
}

void Permissions::refreshNotifications() {
    m_notifications.refresh();
}

void Permissions::allowNotifications() {
    m_notifications.request();
}

void Permissions::allowLocation() {
    m_location.request();
}

} // namespace skelvane
