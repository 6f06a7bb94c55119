#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QString>

#include <optional>

namespace skelvane {

// Keeps the system from suspending while idle: through the desktop portal's Inhibit (suspend),
// or, when no portal answers, systemd-logind's "idle" inhibitor in block mode. Never a "sleep"
// block, which would refuse the user's own suspend as well.
class IdleInhibitor {
public:
    IdleInhibitor(QDBusConnection sessionBus, QDBusConnection systemBus);
    ~IdleInhibitor();
    IdleInhibitor(const IdleInhibitor&) = delete;
    IdleInhibitor& operator=(const IdleInhibitor&) = delete;

    // True when the block is held afterwards.
    bool take(const QString& reason);
    void release();
    bool held() const { return m_portalRequest.has_value() || m_logind.isValid(); }

private:
    bool takeFromPortal(const QString& reason);
    bool takeFromLogind(const QString& reason);

    QDBusConnection m_session;
    QDBusConnection m_system;
    std::optional<QDBusObjectPath> m_portalRequest; // closing it ends the portal's block
    QDBusUnixFileDescriptor m_logind;               // closing it ends logind's block
};

} // namespace skelvane
