#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QDBusPendingCallWatcher;

namespace skelvane {

// Keeps the system from suspending while idle: through the desktop portal's Inhibit (suspend),
// or, when no portal answers, systemd-logind's "idle" inhibitor in block mode. Never a "sleep"
// block, which would refuse the user's own suspend as well. Every call is asynchronous, so a
// slow or hung service never holds up the main thread.
class IdleInhibitor final : public QObject {
    Q_OBJECT

public:
    IdleInhibitor(QDBusConnection sessionBus, QDBusConnection systemBus, QObject* parent = nullptr);
    ~IdleInhibitor() override;

    // Asks for the block unless it is held or being asked for; `answered` tells the outcome.
    void take(const QString& reason);
    // Ends a held block; one still being asked for is ended as soon as its answer arrives.
    void release();
    bool held() const { return m_portalRequest.has_value() || m_logind.isValid(); }
    bool taking() const { return m_asking && m_wanted; }

Q_SIGNALS:
    // An attempt that was still wanted ended: `held` tells whether the block is now held.
    void answered(bool held);

private:
    void askPortal(const QString& reason);
    void askLogind(const QString& reason);
    void portalAnswered(QDBusPendingCallWatcher* watcher, const QString& reason);
    void logindAnswered(QDBusPendingCallWatcher* watcher);
    void closePortalRequest(const QDBusObjectPath& request);
    void finish(bool held);

    QDBusConnection m_session;
    QDBusConnection m_system;
    std::optional<QDBusObjectPath> m_portalRequest; // closing it ends the portal's block
    QDBusUnixFileDescriptor m_logind;               // closing it ends logind's block
    // The call in flight, and whether its block is still wanted when the answer arrives.
    std::unique_ptr<QDBusPendingCallWatcher> m_asking;
    bool m_wanted = false;
};

} // namespace skelvane
