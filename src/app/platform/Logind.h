#pragma once

#include <QDBusMessage>
#include <QString>

namespace skelvane::Logind {

// systemd-logind's manager object on the system bus.
inline const QString service = QStringLiteral("org.freedesktop.login1");
inline const QString path = QStringLiteral("/org/freedesktop/login1");
inline const QString manager = QStringLiteral("org.freedesktop.login1.Manager");

// A call of Inhibit(what, "Skelvane", why, mode): the reply carries the inhibitor's descriptor,
// which holds the inhibitor until it is closed.
inline QDBusMessage inhibit(const QString& what, const QString& why, const QString& mode) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, manager, QStringLiteral("Inhibit"));
    call << what << QStringLiteral("Skelvane") << why << mode;
    return call;
}

} // namespace skelvane::Logind
