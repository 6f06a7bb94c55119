#pragma once

#include "environment/AppPaths.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <stdexcept>

class QLocalServer;
class QLocalSocket;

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
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // The socket in the user's runtime folder, or without one in a user-only folder in /tmp.
    // Throws SingleInstanceError when that folder is not the user's alone.
    static QString socketPath(const AppPaths& paths);

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy (it now listens); false when another copy runs and
    // answered (send() then reaches it). Throws SingleInstanceError when neither is possible.
    // Call once.
    bool tryBecomePrimary();

    // Secondary copy: delivers one message to the primary copy, waiting until it is written.
    // False when there is no connection or the write failed.
    bool send(const QByteArray& message);

    // Messages above this size are refused; the connection that sent one is closed.
    static constexpr int maxMessageBytes = 64 * 1024;

Q_SIGNALS:
    // Primary copy: a message a later copy sent, in the order sent.
    void messageReceived(const QByteArray& message);

private:
    bool connectToPrimary();
    void listen();
    void acceptConnections();
    void readFrom(QLocalSocket* peer);

    QString m_socketPath;
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
    QLocalSocket* m_primary = nullptr;
    QHash<QLocalSocket*, QByteArray> m_pending;
};

} // namespace skelvane
