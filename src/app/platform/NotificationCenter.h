#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace skelvane {

// The desktop's notification service, org.freedesktop.Notifications on the session bus. Every
// call is asynchronous, so a slow or hung server never holds up the main thread; answers arrive
// on the main thread. It remembers what it posted until the server reports it closed, which is
// what the desktop still shows for this program.
class NotificationCenter final : public QObject {
    Q_OBJECT

public:
    struct Content {
        std::string title;
        std::string body;
        bool timeSensitive = false; // posted with critical urgency
    };
    // Absent on success, else the error's message.
    using Answer = std::function<void(std::optional<std::string> error)>;

    explicit NotificationCenter(QDBusConnection bus = QDBusConnection::sessionBus(),
                                QObject* parent = nullptr);

    // False when there is no session bus at all.
    bool available() const { return m_bus.isConnected(); }

    // Whether a notification server answers.
    void askServer(Answer answer);
    // Posts one notification that replaces none.
    void add(const Content& content, Answer answer);

    // Titles of the posted notifications the server has not closed, oldest first.
    std::vector<std::string> deliveredTitles() const;

private Q_SLOTS:
    void notificationClosed(uint id, uint reason);

private:
    void call(const QString& method, const QVariantList& arguments,
              std::function<void(const QDBusMessage&)> done, Answer answer);

    QDBusConnection m_bus;
    std::vector<std::pair<std::uint32_t, std::string>> m_delivered;
};

} // namespace skelvane
