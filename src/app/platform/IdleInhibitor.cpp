#include "platform/IdleInhibitor.h"

#include "platform/Logind.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace skelvane {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The portal's flag for suspend; logout (1), user switch (2) and idle (8) are left alone, so the
// screen may still blank and lock.
constexpr uint portalSuspend = 4;

// A hung portal gives way to logind after this wait rather than after D-Bus's 25 s.
constexpr int portalTimeoutMs = 5000;

} // namespace

IdleInhibitor::IdleInhibitor(QDBusConnection sessionBus, QDBusConnection systemBus, QObject* parent)
    : QObject(parent), m_session(std::move(sessionBus)), m_system(std::move(systemBus)) {}

// A portal answer still on its way is dropped with its watcher; the portal ends that block when
// this process leaves the bus.
IdleInhibitor::~IdleInhibitor() {
    release();
}

void IdleInhibitor::take(const QString& reason) {
    m_wanted = true;
    if (held() || m_asking) {
        return;
    }
    askPortal(reason);
}

void IdleInhibitor::askPortal(const QString& reason) {
    if (!m_session.isConnected()) {
        askLogind(reason);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.portal.Inhibit"),
        QStringLiteral("Inhibit"));
    call << QString() << portalSuspend << QVariantMap{{QStringLiteral("reason"), reason}};
    m_asking =
        std::make_unique<QDBusPendingCallWatcher>(m_session.asyncCall(call, portalTimeoutMs));
    connect(m_asking.get(), &QDBusPendingCallWatcher::finished, this,
            [this, reason](QDBusPendingCallWatcher* watcher) { portalAnswered(watcher, reason); });
}

void IdleInhibitor::askLogind(const QString& reason) {
    if (!m_system.isConnected()) {
        finish(false);
        return;
    }
    m_asking = std::make_unique<QDBusPendingCallWatcher>(m_system.asyncCall(
        Logind::inhibit(QStringLiteral("idle"), reason, QStringLiteral("block"))));
    connect(m_asking.get(), &QDBusPendingCallWatcher::finished, this,
            &IdleInhibitor::logindAnswered);
}

void IdleInhibitor::portalAnswered(QDBusPendingCallWatcher* watcher, const QString& reason) {
    // The watcher is still delivering its signal: delete it later.
    m_asking.release()->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (!reply.isValid()) {
        if (m_wanted) {
            askLogind(reason);
        }
        return;
    }
    if (!m_wanted) {
        closePortalRequest(reply.value());
        return;
    }
    m_portalRequest = reply.value();
    finish(true);
}

void IdleInhibitor::logindAnswered(QDBusPendingCallWatcher* watcher) {
    m_asking.release()->deleteLater();
    // An unwanted descriptor closes as the reply goes out of scope.
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
    if (!m_wanted) {
        return;
    }
    if (reply.isValid() && reply.value().isValid()) {
        m_logind = reply.value();
    }
    finish(held());
}

void IdleInhibitor::finish(bool held) {
    // A failed attempt is not wanted any more, so that the next take() tries again.
    m_wanted = held;
    Q_EMIT answered(held);
}

void IdleInhibitor::release() {
    m_wanted = false;
    if (m_portalRequest) {
        closePortalRequest(*m_portalRequest);
        m_portalRequest.reset();
    }
    // Dropping our copy of the descriptor closes it, which ends logind's block.
    m_logind = QDBusUnixFileDescriptor();
}

void IdleInhibitor::closePortalRequest(const QDBusObjectPath& request) {
    // Nobody waits for the answer: without one the block ends anyway once the portal notices we
    // have gone, and there is nothing else to do about a failed close.
    m_session.asyncCall(QDBusMessage::createMethodCall(
        portalService, request.path(), QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Close")));
}

} // namespace skelvane
