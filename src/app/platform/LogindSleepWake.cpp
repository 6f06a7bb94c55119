#include "LogindSleepWake.h"

#include "Log.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace skelvane {

namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
const QString path = QStringLiteral("/org/freedesktop/login1");
const QString manager = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

LogindSleepWake::LogindSleepWake(QDBusConnection bus, QObject* parent)
    : SleepWakeSource(parent), m_bus(std::move(bus)) {
    // Only logind itself may announce sleep: the service name pins the sender.
    m_bus.connect(service, path, manager, QStringLiteral("PrepareForSleep"), this,
                  SLOT(prepareForSleep(bool)));
    takeDelay();
}

void LogindSleepWake::takeDelay() {
    if (m_inhibitor.isValid()) {
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, manager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Skelvane")
         << QStringLiteral("Recording the end of monitoring before sleep")
         << QStringLiteral("delay");
    const QDBusReply<QDBusUnixFileDescriptor> reply = m_bus.call(call);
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
