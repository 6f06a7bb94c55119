#include "platform/LogindSleepWake.h"

#include "debug/Log.h"
#include "platform/Logind.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace skelvane {

LogindSleepWake::LogindSleepWake(QDBusConnection bus, QObject* parent)
    : SleepWakeSource(parent), m_bus(std::move(bus)) {
    // Only logind itself may announce sleep: the service name pins the sender.
    m_bus.connect(Logind::service, Logind::path, Logind::manager, QStringLiteral("PrepareForSleep"),
                  this, SLOT(prepareForSleep(bool)));
    takeDelay();
}

LogindSleepWake::~LogindSleepWake() = default;

void LogindSleepWake::takeDelay() {
    if (m_inhibitor.isValid() || m_asking) {
        return;
    }
    m_asking = std::make_unique<QDBusPendingCallWatcher>(m_bus.asyncCall(Logind::inhibit(
        QStringLiteral("sleep"), QStringLiteral("Recording the end of monitoring before sleep"),
        QStringLiteral("delay"))));
    connect(m_asking.get(), &QDBusPendingCallWatcher::finished, this,
            &LogindSleepWake::delayAnswered);
}

void LogindSleepWake::delayAnswered(QDBusPendingCallWatcher* watcher) {
    // The watcher is still delivering this signal: delete it later.
    m_asking.release()->deleteLater();
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
    if (reply.isValid()) {
        m_inhibitor = reply.value();
    } else {
        Log::debug(
            [&] { return "sleep inhibitor not taken: " + reply.error().message().toStdString(); });
    }
}

void LogindSleepWake::sleepHandled() {
    // Dropping our copy of the descriptor closes it, which releases the delay. An answer still
    // on its way is dropped too: taken now, it would hold up this very sleep.
    m_inhibitor = QDBusUnixFileDescriptor();
    m_asking.reset();
}

void LogindSleepWake::prepareForSleep(bool start) {
    if (start) {
        Q_EMIT willSleep();
        return;
    }
    takeDelay();
    Q_EMIT didWake();
}

} // namespace skelvane
