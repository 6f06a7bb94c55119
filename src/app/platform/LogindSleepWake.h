#pragma once

#include "platform/SleepWakeSource.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

#include <memory>

class QDBusPendingCallWatcher;

namespace skelvane {

// Sleep and wake from systemd-logind's PrepareForSleep signal. While monitoring, it holds a
// "delay" sleep inhibitor so that the sleep rows reach the log before the machine suspends; the
// inhibitor is released by sleepHandled() and asked for again after the wake. The inhibitor is
// asked for asynchronously, so a slow or hung logind never holds up the main thread. Without
// logind on the bus it reports nothing.
class LogindSleepWake final : public SleepWakeSource {
    Q_OBJECT

public:
    explicit LogindSleepWake(QDBusConnection bus = QDBusConnection::systemBus(),
                             QObject* parent = nullptr);
    ~LogindSleepWake() override;

    void sleepHandled() override;
    bool holdsDelay() const { return m_inhibitor.isValid(); }

private Q_SLOTS:
    void prepareForSleep(bool start);

private:
    void takeDelay();
    void delayAnswered(QDBusPendingCallWatcher* watcher);

    QDBusConnection m_bus;
    QDBusUnixFileDescriptor m_inhibitor;
    // The Inhibit call in flight; deleting it drops its answer, and the descriptor with it.
    std::unique_ptr<QDBusPendingCallWatcher> m_asking;
};

} // namespace skelvane
