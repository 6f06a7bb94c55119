#include "platform/IdleInhibitor.h"

#include "platform/Logind.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

namespace skelvane {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The portal's flag for suspend; logout (1), user switch (2) and idle (8) are left alone, so the
// screen may still blank and lock.
constexpr uint portalSuspend = 4;

// These calls run on the main thread; a missing service answers at once.
constexpr int callTimeoutMs = 5000;

} // namespace

IdleInhibitor::IdleInhibitor(QDBusConnection sessionBus, QDBusConnection systemBus)
    : m_session(std::move(sessionBus)), m_system(std::move(systemBus)) {}

IdleInhibitor::~IdleInhibitor() {
    release();
}

bool IdleInhibitor::take(const QString& reason) {
    if (held()) {
        return true;
    }
    return takeFromPortal(reason) || takeFromLogind(reason);
}

bool IdleInhibitor::takeFromPortal(const QString& reason) {
    if (!m_session.isConnected()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.portal.Inhibit"),
        QStringLiteral("Inhibit"));
    call << QString() << portalSuspend << QVariantMap{{QStringLiteral("reason"), reason}};
    const QDBusReply<QDBusObjectPath> reply = m_session.call(call, QDBus::Block, callTimeoutMs);
    if (!reply.isValid()) {
        return false;
    }
    m_portalRequest = reply.value();
    return true;
}

bool IdleInhibitor::takeFromLogind(const QString& reason) {
    if (!m_system.isConnected()) {
        return false;
    }
    const QDBusReply<QDBusUnixFileDescriptor> reply =
        m_system.call(Logind::inhibit(QStringLiteral("idle"), reason, QStringLiteral("block")),
                      QDBus::Block, callTimeoutMs);
    if (!reply.isValid() || !reply.value().isValid()) {
        return false;
    }
    m_logind = reply.value();
    return true;
}

void IdleInhibitor::release() {
    if (m_portalRequest) {
        // Without an answer the block ends anyway once the portal notices we have gone; there is
        // nothing else to do about a failed close.
        m_session.call(
            QDBusMessage::createMethodCall(portalService, m_portalRequest->path(),
                                           QStringLiteral("org.freedesktop.portal.Request"),
                                           QStringLiteral("Close")),
            QDBus::Block, callTimeoutMs);
        m_portalRequest.reset();
    }
    // Dropping our copy of the descriptor closes it, which ends logind's block.
    m_logind = QDBusUnixFileDescriptor();
}

} // namespace skelvane
