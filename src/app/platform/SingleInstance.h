#pragma once

#include "environment/AppPaths.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <stdexcept>
#include <string>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace skelvane {

// Thrown when this copy can neither become the primary copy nor reach the one that is.
class SingleInstanceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One running copy per user. The primary copy holds an exclusive lock on "<path>.lock" for its
// life (the kernel drops it when the process dies, so a crashed copy never blocks the next one)
// and listens on a user-only local socket at `socketPath`; a later copy finds the lock taken,
// connects to that socket and can pass messages (URL commands) to the primary copy.
//
// When the socket's folder is not the user's alone (another user made it first), or nothing can
// listen at the socket's path (a folder sits there), the primary copy listens in a private folder
// of its own instead and says so once on standard error: it still runs, though later copies may
// not reach it.
//
// The primary copy serves at most maxConnections other copies at once and closes a connection
// that has not sent a complete message within the peer time-out, so idle or half-sent
// connections cannot use up its descriptors or memory.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // The socket in the user's runtime folder, or without one in <state home>/Skelvane, which
    // this makes (mode 0700) when it is missing.
    static QString socketPath(const AppPaths& paths);

    explicit SingleInstance(QString socketPath,
                            std::chrono::milliseconds peerTimeout = std::chrono::seconds(5),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy (it now listens); false when another copy runs and
    // answered (send() then reaches it). Throws SingleInstanceError when neither is possible.
    // Call once.
    bool tryBecomePrimary();

    // Secondary copy: delivers one message to the primary copy, waiting until the primary copy
    // answers that it took it. A message the primary copy refused (it closed the connection:
    // busy with others) is tried once more on a new connection after a short wait. False when
    // there is no connection, the message is too large, both tries were refused or no answer
    // came in time; sendError() then says why.
    bool send(const QByteArray& message);
    const std::string& sendError() const { return m_sendError; }
    // Whether the last failed send() went out whole and only its answer did not come in time:
    // the running copy may still carry the message out.
    bool sendUnanswered() const { return m_sendUnanswered; }

    // Messages above this size are refused; the connection that sent one is closed.
    static constexpr int maxMessageBytes = 2 * 1024 * 1024;
    // Further connections are closed at once while this many are open.
    static constexpr int maxConnections = 8;

    // Where the socket is: the given path, or one in the private folder.
    const QString& listeningPath() const { return m_socketPath; }

Q_SIGNALS:
    // Primary copy: a message a later copy sent, in the order sent.
    void messageReceived(const QByteArray& message);

private:
    struct Peer {
        QByteArray buffer;
        QTimer* deadline = nullptr; // owned by the peer's socket
    };

    // Replaces any earlier connection.
    bool connectToPrimary();
    enum class Delivery { taken, refused, unanswered };
    // Writes one framed message on the connection and waits for the answer.
    Delivery deliver(const QByteArray& frame);
    bool lock();
    bool listen();
    // Moves the socket and its lock into a new folder only this copy uses.
    void usePrivateFolder(const std::string& why);
    void acceptConnections();
    void readFrom(QLocalSocket* peer);
    void drop(QLocalSocket* peer);

    QString m_socketPath;
    std::chrono::milliseconds m_peerTimeout;
    std::string m_privateFolder; // empty unless usePrivateFolder() made one
    std::string m_sendError;
    bool m_sendUnanswered = false;
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
    QLocalSocket* m_primary = nullptr;
    QHash<QLocalSocket*, Peer> m_peers;
};

} // namespace skelvane
