#include "probes/MeteredState.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace skelvane::MeteredState {

bool read() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage get = QDBusMessage::createMethodCall("org.freedesktop.NetworkManager",
                                                      "/org/freedesktop/NetworkManager",
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QStringLiteral("org.freedesktop.NetworkManager") << QStringLiteral("Metered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return false;
    }
    // NMMetered: 1 yes, 3 guess-yes; 0 unknown, 2 no, 4 guess-no.
    const uint metered = reply.arguments().first().value<QDBusVariant>().variant().toUInt();
    return metered == 1 || metered == 3;
}

} // namespace skelvane::MeteredState
