#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skelvane {

namespace {

constexpr int connectTimeoutMs = 1000;
// A copy that has just taken the lock may not be listening yet.
constexpr int connectAttempts = 5;
constexpr int frameHeaderBytes = 4;

// Whether the process at the other end of the connection runs as this user. The socket file is
// user-only already; this also holds should its mode or directory be loosened.
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                      &length) == 0 &&
           credentials.uid == getuid();
}

// Sessions started without XDG_RUNTIME_DIR (su, some display managers) still get one copy per
// user: a folder in /tmp that only this user can enter. One that someone else made or opened
// up is refused, since its socket could be taken over.
std::string fallbackRuntimeFolder() {
    const std::string folder = "/tmp/skelvane-runtime-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw SingleInstanceError("cannot make " + folder + ": " + std::strerror(errno));
    }
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 077) != 0) {
        throw SingleInstanceError(folder + " is not a folder of this user's alone, and "
                                           "XDG_RUNTIME_DIR is not set");
    }
    return folder;
}

} // namespace

QString SingleInstance::socketPath(const AppPaths& paths) {
    const std::string folder = paths.runtimeDir ? *paths.runtimeDir : fallbackRuntimeFolder();
    return QFile::decodeName(QByteArray::fromStdString(folder)) + QStringLiteral("/skelvane.sock");
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    if (m_server) {
        m_server->close(); // removes the socket file
    }
    if (m_lockFd >= 0) {
        close(m_lockFd);
    }
}

bool SingleInstance::tryBecomePrimary() {
    const QByteArray lockPath = QFile::encodeName(m_socketPath + QStringLiteral(".lock"));
    m_lockFd = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd < 0) {
        throw SingleInstanceError("cannot open " + lockPath.toStdString() + ": " +
                                  std::strerror(errno));
    }
    if (flock(m_lockFd, LOCK_EX | LOCK_NB) == 0) {
        listen();
        return true;
    }
    if (errno != EWOULDBLOCK) {
        throw SingleInstanceError("cannot lock " + lockPath.toStdString() + ": " +
                                  std::strerror(errno));
    }
    close(m_lockFd);
    m_lockFd = -1;
    if (!connectToPrimary()) {
        throw SingleInstanceError("another copy is running but does not answer on " +
                                  m_socketPath.toStdString());
    }
    return false;
}

bool SingleInstance::connectToPrimary() {
    m_primary = new QLocalSocket(this);
    for (int attempt = 0; attempt < connectAttempts; ++attempt) {
        m_primary->connectToServer(m_socketPath);
        if (m_primary->waitForConnected(connectTimeoutMs)) {
            return true;
        }
        m_primary->abort();
        usleep(200 * 1000);
    }
    return false;
}

void SingleInstance::listen() {
    // Holding the lock, any socket file left is a crashed copy's.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        throw SingleInstanceError("cannot listen on " + m_socketPath.toStdString() + ": " +
                                  m_server->errorString().toStdString());
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(*peer)) {
            peer->abort();
            peer->deleteLater();
            continue;
        }
        m_pending.insert(peer, {});
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { readFrom(peer); });
        connect(peer, &QLocalSocket::disconnected, this, [this, peer] {
            readFrom(peer); // what arrived just before the other copy closed
            m_pending.remove(peer);
            peer->deleteLater();
        });
        readFrom(peer); // bytes may have arrived with the connection
    }
}

// Messages are framed by a 4-byte big-endian length. Complete ones are taken out before any is
// emitted, so a receiver that runs an event loop cannot see the buffer half-read.
void SingleInstance::readFrom(QLocalSocket* peer) {
    auto found = m_pending.find(peer);
    if (found == m_pending.end()) {
        return;
    }
    QByteArray& buffer = found.value();
    buffer += peer->readAll();
    QList<QByteArray> messages;
    while (buffer.size() >= frameHeaderBytes) {
        const quint32 length = qFromBigEndian<quint32>(buffer.constData());
        if (length > quint32(maxMessageBytes)) {
            m_pending.erase(found);
            peer->abort();
            return;
        }
        if (buffer.size() < frameHeaderBytes + qsizetype(length)) {
            break;
        }
        messages.append(buffer.mid(frameHeaderBytes, length));
        buffer.remove(0, frameHeaderBytes + length);
    }
    for (const QByteArray& message : messages) {
        Q_EMIT messageReceived(message);
    }
}

bool SingleInstance::send(const QByteArray& message) {
    if (!m_primary || m_primary->state() != QLocalSocket::ConnectedState ||
        message.size() > maxMessageBytes) {
        return false;
    }
    QByteArray frame(frameHeaderBytes, '\0');
    qToBigEndian<quint32>(quint32(message.size()), frame.data());
    frame += message;
    if (m_primary->write(frame) != frame.size()) {
        return false;
    }
    while (m_primary->bytesToWrite() > 0) {
        if (!m_primary->waitForBytesWritten(connectTimeoutMs)) {
            return false;
        }
    }
    return true;
}

} // namespace skelvane
