#include "platform/DesktopColorScheme.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace skelvane {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");

// Read wraps the value in one variant more than ReadOne; either way the value is the innermost.
QVariant unwrapped(QVariant value) {
    while (value.typeId() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

} // namespace

DesktopColorScheme::DesktopColorScheme(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), m_bus(std::move(sessionBus)) {
    if (!m_bus.isConnected()) {
        return;
    }
    // Naming the service pins the sender: only the portal's own signal counts.
    m_bus.connect(service, path, settings, QStringLiteral("SettingChanged"), this,
                  SLOT(settingChanged(QDBusMessage)));
    read(QStringLiteral("ReadOne"));
}

void DesktopColorScheme::read(const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, settings, method);
    call << appearance << colorScheme;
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
void DesktopColorScheme::settingChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() == 3 && arguments[0].toString() == appearance &&
        arguments[1].toString() == colorScheme) {
        apply(arguments[2]);
    }
}

void DesktopColorScheme::apply(const QVariant& value) {
    const QVariant inner = unwrapped(value);
    const bool number = inner.typeId() == QMetaType::UInt || inner.typeId() == QMetaType::Int;
    const uint chosen = number ? inner.toUInt() : 0;
    const ColorScheme scheme = chosen == 1   ? ColorScheme::dark
                               : chosen == 2 ? ColorScheme::light
                                             : ColorScheme::noPreference;
    if (scheme != m_scheme) {
        m_scheme = scheme;
        Q_EMIT schemeChanged();
    }
}

} // namespace skelvane
