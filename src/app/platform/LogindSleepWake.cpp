#include "platform/LogindSleepWake.h"

#include "debug/Log.h"
#include "platform/Logind.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace skelvane {

LogindSleepWake::LogindSleepWake(QDBusConnection bus, QObject* parent)
    : SleepWakeSource(parent), m_bus(std::move(bus)) {
    // Only logind itself may announce sleep: the service name pins the sender.
    m_bus.connect(Logind::service, Logind::path, Logind::manager, QStringLiteral("PrepareForSleep"),
                  this, SLOT(prepareForSleep(bool)));
    takeDelay();
}

void LogindSleepWake::takeDelay() {
    if (m_inhibitor.isValid()) {
        return;
    }
    const QDBusReply<QDBusUnixFileDescriptor> reply = m_bus.call(Logind::inhibit(
        QStringLiteral("sleep"), QStringLiteral("Recording the end of monitoring before sleep"),
        QStringLiteral("delay")));
    if (reply.isValid()) {
        m_inhibitor = reply.value();
    } else {
        Log::debug(
            [&] { return "sleep inhibitor not taken: " + reply.error().message().toStdString(); });
    }
}

void LogindSleepWake::sleepHandled() {
    // Dropping our copy of the descriptor closes it, which releases the delay.
    m_inhibitor = QDBusUnixFileDescriptor();
}

void LogindSleepWake::prepareForSleep(bool start) {
    if (start) {
        emit willSleep();
        return;
    }
    takeDelay();
    emit didWake();
}

} // namespace skelvane
