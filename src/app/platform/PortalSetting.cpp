#include "platform/PortalSetting.h"

#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace skelvane {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings = QStringLiteral("org.freedesktop.portal.Settings");

// Read wraps the value in one variant more than ReadOne; either way the value is the innermost.
QVariant unwrapped(QVariant value) {
    while (value.typeId() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

} // namespace

PortalSetting::PortalSetting(QDBusConnection sessionBus, QString nameSpace, QString key,
                             QObject* parent)
    : QObject(parent), m_bus(std::move(sessionBus)), m_nameSpace(std::move(nameSpace)),
      m_key(std::move(key)) {
    if (!m_bus.isConnected()) {
        return;
    }
    // Naming the service pins the sender: only the portal's own signal counts.
    m_bus.connect(service, path, settings, QStringLiteral("SettingChanged"), this,
                  SLOT(settingChanged(QDBusMessage)));
    read(QStringLiteral("ReadOne"));
}

void PortalSetting::read(const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, settings, method);
    call << m_nameSpace << m_key;
    // Parented to this object: an answer that arrives after it is gone is dropped with it.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusMessage reply = finished->reply();
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                    apply(reply.arguments().first());
                } else if (method == QStringLiteral("ReadOne") &&
                           finished->error().type() == QDBusError::UnknownMethod) {
                    // Portals before version 2 know only Read.
                    read(QStringLiteral("Read"));
                }
            });
}

// Takes the whole message: a slot with a QDBusVariant parameter connects only once that type is
// registered by name.
void PortalSetting::settingChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() == 3 && arguments[0].toString() == m_nameSpace &&
        arguments[1].toString() == m_key) {
        apply(arguments[2]);
    }
}

void PortalSetting::apply(const QVariant& value) {
    const QVariant inner = unwrapped(value);
    if (inner != m_value) {
        m_value = inner;
        Q_EMIT changed();
    }
}

} // namespace skelvane
