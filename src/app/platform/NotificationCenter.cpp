/*
 * Posts desktop notifications over D-Bus and keeps a list of those still open. Requests go through
 * call(), which sends the message and later runs the caller's answer with either an error or
 * nothing. A successful Notify adds the server's id and the title to m_delivered, and the server's
 * NotificationClosed signal takes that entry out again by id.
 */
#include "platform/NotificationCenter.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <algorithm>

namespace skelvane {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

// The urgency levels of the notification specification.
constexpr uchar normalUrgency = 1;
constexpr uchar criticalUrgency = 2;

} // namespace

NotificationCenter::NotificationCenter(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    // Naming the service pins the sender: only the server's own signal counts.
    m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
}

// The content of the reply is ignored: that one came at all is the answer.
void NotificationCenter::askServer(Answer answer) {
    call(
        QStringLiteral("GetServerInformation"), {}, [](const QDBusMessage&) {}, std::move(answer));
}

void NotificationCenter::add(const Content& content, Answer answer) {
    QVariantMap hints;
    // Both constants are uchar so that the variant holds a D-Bus byte, the type the specification
    // sets for urgency; an int would go out as a 32-bit integer.
    hints.insert(QStringLiteral("urgency"),
                 QVariant::fromValue(content.timeSensitive ? criticalUrgency : normalUrgency));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("skelvane"));
    // Order and types must match Notify's signature: the 0u is sent as an unsigned integer, the -1
    // as a signed one.
    const QVariantList arguments{QStringLiteral("Skelvane"),
                                 0u, // replaces no earlier notification
                                 QStringLiteral("skelvane"),
                                 QString::fromStdString(content.title),
                                 QString::fromStdString(content.body),
                                 QStringList{},
                                 hints,
                                 -1}; // the server's own display time
    call(
        QStringLiteral("Notify"), arguments,
        [this, title = content.title](const QDBusMessage& reply) {
            const QVariantList values = reply.arguments();
            const std::uint32_t id = values.isEmpty() ? 0 : values.first().toUInt();
            // Recorded only now because the server assigns the id, and a later close signal names
            // nothing else.
            m_delivered.emplace_back(id, title);
        },
        std::move(answer));
}

std::vector<std::string> NotificationCenter::deliveredTitles() const {
    std::vector<std::string> titles;
    titles.reserve(m_delivered.size());
    for (const auto& [id, title] : m_delivered) {
        titles.push_back(title);
    }
    return titles;
}

void NotificationCenter::notificationClosed(uint id, uint /*reason*/) {
    // With ids 4 and 7 listed, closing 4 leaves 7. An id that is not listed, such as one of
    // another program's notifications, removes nothing.
    std::erase_if(m_delivered, [id](const auto& entry) { return entry.first == id; });
}

void NotificationCenter::call(const QString& method, const QVariantList& arguments,
                              std::function<void(const QDBusMessage&)> done, Answer answer) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // The watcher is a child of this object, so destroying the center while a call is in flight
    // means its answer never runs.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done), answer = std::move(answer)](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusMessage reply = w->reply();
                if (reply.type() != QDBusMessage::ReplyMessage) {
                    answer(w->error().message().toStdString());
                    return;
                }
                // Runs before the answer, so a caller that reads deliveredTitles() from its answer
                // already finds the new title.
                done(reply);
                answer(std::nullopt);
            });
}

} // namespace skelvane
