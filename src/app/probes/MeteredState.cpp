#include "probes/MeteredState.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace skelvane {

namespace {

const QString service = QStringLiteral("org.freedesktop.NetworkManager");
const QString path = QStringLiteral("/org/freedesktop/NetworkManager");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString meteredName = QStringLiteral("Metered");

// NMMetered: 1 yes, 3 guess-yes; 0 unknown, 2 no, 4 guess-no.
bool isMetered(const QVariant& value) {
    const uint metered = value.toUInt();
    return metered == 1 || metered == 3;
}

QDBusMessage getMetered() {
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, properties, "Get");
    get << service << meteredName;
    return get;
}

// The flag in a reply to getMetered(); false for an error.
bool meteredIn(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           isMetered(reply.arguments().first().value<QDBusVariant>().variant());
}

} // namespace

MeteredState::MeteredState(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)),
      m_service(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange) {
    if (!m_bus.isConnected()) {
        return;
    }
    // Subscribed before asking, so that no change between the answer and the subscription is
    // lost; the bus keeps the answer and the signals in the order NetworkManager sent them.
    m_bus.connect(service, path, properties, QStringLiteral("PropertiesChanged"), this,
                  SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    // A restarted NetworkManager announces nothing about the flag: ask it again.
    connect(&m_service, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                if (owner.isEmpty()) {
                    take(false);
                } else {
                    ask();
                }
            });
    ask();
}

bool MeteredState::read(const QDBusConnection& bus) {
    return bus.isConnected() && meteredIn(bus.call(getMetered(), QDBus::Block, 500));
}

void MeteredState::ask() {
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(getMetered()), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        take(meteredIn(w->reply()));
    });
}

void MeteredState::propertiesChanged(const QString& interface, const QVariantMap& values,
                                     const QStringList&) {
    const auto value = values.find(meteredName);
    if (interface == service && value != values.end()) {
        take(isMetered(*value));
    }
}

void MeteredState::take(bool metered) {
    if (m_metered.exchange(metered) != metered) {
        Q_EMIT meteredChanged(metered);
    }
}

} // namespace skelvane
