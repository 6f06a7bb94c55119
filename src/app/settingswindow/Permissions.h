#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace skelvane {

class LocationAccess;
class NotificationController;

// The two permissions as the Notifications tab and the welcome window show them, followed live:
// each state is "notAsked", "allowed" or "denied", and for notifications also "unavailable"
// while no notification service runs (there is then nothing to allow). The desktop has no
// settings page for either permission, so the "denied" rows' buttons open nothing, as a link that
// cannot be formed would.
class Permissions final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings and welcome windows")

    Q_PROPERTY(QString notifications READ notifications NOTIFY notificationsChanged)
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)

public:
    Permissions(NotificationController& notifications, LocationAccess& location,
                QObject* parent = nullptr);

    QString notifications() const;
    QString location() const;

    Q_INVOKABLE void refreshNotifications();
    Q_INVOKABLE void allowNotifications();
    Q_INVOKABLE void allowLocation();

Q_SIGNALS:
    void notificationsChanged();
    void locationChanged();

private:
    NotificationController& m_notifications;
    LocationAccess& m_location;
};

} // namespace skelvane
