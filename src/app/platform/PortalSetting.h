#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariant>

namespace skelvane {

// One value of the desktop portal's Settings on the session bus, read asynchronously (a slow or
// hung portal never holds up the main thread) and followed through its SettingChanged signal.
// The value is invalid until the portal answers, and stays so without a portal or the key.
class PortalSetting final : public QObject {
    Q_OBJECT

public:
    PortalSetting(QDBusConnection sessionBus, QString nameSpace, QString key,
                  QObject* parent = nullptr);

    // The value as the portal gives it, unwrapped from its variants.
    QVariant value() const { return m_value; }

Q_SIGNALS:
    // value() changed.
    void changed();

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);

private:
    void read(const QString& method);
    void apply(const QVariant& value);

    QDBusConnection m_bus;
    QString m_nameSpace;
    QString m_key;
    QVariant m_value;
};

} // namespace skelvane
