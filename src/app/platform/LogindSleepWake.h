#pragma once

#include "platform/SleepWakeSource.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

namespace skelvane {

// Sleep and wake from systemd-logind's PrepareForSleep signal. While monitoring, it holds a
// "delay" sleep inhibitor so that the sleep rows reach the log before the machine suspends; the
// inhibitor is released by sleepHandled() and taken again after the wake. Without logind on
// the bus it reports nothing.
class LogindSleepWake final : public SleepWakeSource {
    Q_OBJECT

public:
    explicit LogindSleepWake(QDBusConnection bus = QDBusConnection::systemBus(),
                             QObject* parent = nullptr);

    void sleepHandled() override;
    bool holdsDelay() const { return m_inhibitor.isValid(); }

private slots:
    void prepareForSleep(bool start);

private:
    void takeDelay();

    QDBusConnection m_bus;
    QDBusUnixFileDescriptor m_inhibitor;
};

} // namespace skelvane
