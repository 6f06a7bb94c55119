#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <atomic>

namespace skelvane {

// Whether NetworkManager calls the current connection metered ("yes" or "guess-yes"); false
// when NetworkManager or the bus is not there. The flag changes without any netlink event, so
// whoever reports the path follows it here instead of reading it only on such events.
class MeteredState final : public QObject {
    Q_OBJECT

public:
    // Starts following the flag on `bus`: asks for it without waiting for the answer, then takes
    // every change NetworkManager announces, also across its restarts. Never blocks.
    explicit MeteredState(QDBusConnection bus = QDBusConnection::systemBus(),
                          QObject* parent = nullptr);

    // The last known flag; false until NetworkManager has answered. Safe from any thread.
    bool metered() const { return m_metered.load(); }

    // One blocking read, for one-shot reads off the main thread: at most half a second.
    static bool read(const QDBusConnection& bus = QDBusConnection::systemBus());

Q_SIGNALS:
    // Fires on the owner's thread when the flag changes.
    void meteredChanged(bool metered);

private Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& values,
                           const QStringList& invalidated);

private:
    void ask();
    void take(bool metered);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_service;
    std::atomic<bool> m_metered{false};
};

} // namespace skelvane
