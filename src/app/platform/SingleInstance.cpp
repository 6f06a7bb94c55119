#include "platform/SingleInstance.h"

#include "debug/Log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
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
// How long a copy waits before it tries once more to hand a message to a busy running copy.
constexpr int busyRetryDelayMs = 500;
// How long a copy waits for the running copy to say that it took a message.
constexpr int answerTimeoutMs = 5000;
// The running copy's answer to each complete message it took, so that a copy never takes a
// message written into a connection that was then closed unread for one passed on.
constexpr char takenAnswer = '\x06';

// Whether the process at the other end of the connection runs as this user. The socket file is
// user-only already; this also holds should its mode or directory be loosened.
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                      &length) == 0 &&
           credentials.uid == getuid();
}

// Whether only this user can enter the folder, so that no one else can take its socket over.
bool folderIsThisUsersAlone(const std::string& folder) {
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
}

std::string folderOf(const QString& path) {
    return QFile::encodeName(QFileInfo(path).path()).toStdString();
}

// The socket's path in a folder, wherever the folder is.
QString socketIn(const std::string& folder) {
    return QFile::decodeName(QByteArray::fromStdString(folder)) + QStringLiteral("/skelvane.sock");
}

// The lock file beside the socket.
QByteArray lockPathOf(const QString& socketPath) {
    return QFile::encodeName(socketPath + QStringLiteral(".lock"));
}

} // namespace

QString SingleInstance::socketPath(const AppPaths& paths) {
    if (paths.runtimeDir) {
        return socketIn(*paths.runtimeDir);
    }
    // Sessions started without XDG_RUNTIME_DIR (su, some display managers) still get one copy
    // per user, through a folder in the user's own home: a shared place such as /tmp would let
    // another user make the folder first. tryBecomePrimary() checks whose it is.
    const std::string folder = paths.stateHome + "/Skelvane";
    std::error_code ignored; // a folder that cannot be made is found out when it is used
    std::filesystem::create_directories(paths.stateHome, ignored);
    mkdir(folder.c_str(), 0700);
    struct stat info {};
    if (lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid()) {
        // The user's own folder, made wider by hand or by an earlier version: made private.
        chmod(folder.c_str(), 0700);
    }
    return socketIn(folder);
}

SingleInstance::SingleInstance(QString socketPath, std::chrono::milliseconds peerTimeout,
                               QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_peerTimeout(peerTimeout) {}

SingleInstance::~SingleInstance() {
    if (m_server) {
        m_server->close(); // removes the socket file
    }
    if (m_lockFd >= 0) {
        close(m_lockFd);
    }
    if (!m_privateFolder.empty()) {
        unlink(lockPathOf(m_socketPath).constData());
        rmdir(m_privateFolder.c_str());
    }
}

bool SingleInstance::tryBecomePrimary() {
    const std::string folder = folderOf(m_socketPath);
    if (!folderIsThisUsersAlone(folder)) {
        usePrivateFolder(folder + " is not a folder of this user's alone");
    }
    if (lock()) {
        const auto listenError = [this] {
            return "cannot listen on " + m_socketPath.toStdString() + ": " +
                   m_server->errorString().toStdString();
        };
        if (!listen()) {
            // Still the one copy (the lock stays held), but listening elsewhere.
            const std::string why = listenError();
            delete m_server;
            m_server = nullptr;
            usePrivateFolder(why);
            if (!listen()) {
                throw SingleInstanceError(listenError());
            }
        }
        return true;
    }
    if (!connectToPrimary()) {
        throw SingleInstanceError("another copy is running but does not answer on " +
                                  m_socketPath.toStdString());
    }
    return false;
}

// Takes the lock beside the socket: true when this copy now holds it, false when another does.
bool SingleInstance::lock() {
    const QByteArray lockPath = lockPathOf(m_socketPath);
    m_lockFd = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0) {
        throw SingleInstanceError("cannot open " + lockPath.toStdString() + ": " +
                                  std::strerror(errno));
    }
    if (flock(m_lockFd, LOCK_EX | LOCK_NB) == 0) {
        return true;
    }
    if (errno != EWOULDBLOCK) {
        throw SingleInstanceError("cannot lock " + lockPath.toStdString() + ": " +
                                  std::strerror(errno));
    }
    close(m_lockFd);
    m_lockFd = -1;
    return false;
}

void SingleInstance::usePrivateFolder(const std::string& why) {
    std::string folder = QFile::encodeName(QDir::tempPath()).toStdString() + "/skelvane-" +
                         std::to_string(getuid()) + "-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        throw SingleInstanceError(why +
                                  ", and cannot make a private folder: " + std::strerror(errno));
    }
    m_privateFolder = folder;
    m_socketPath = socketIn(folder);
    std::cerr << "skelvane: " << why << "; listening in " << folder
              << " instead, where later copies cannot find this one\n";
}

bool SingleInstance::connectToPrimary() {
    delete m_primary;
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

bool SingleInstance::listen() {
    // Holding the lock, any socket file left is a crashed copy's.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        if (m_peers.size() >= maxConnections || !peerIsThisUser(*peer)) {
            if (m_peers.size() >= maxConnections) {
                Log::debug([] { return std::string("url connection refused: too many open"); });
            }
            peer->abort();
            peer->deleteLater();
            continue;
        }
        auto* deadline = new QTimer(peer);
        deadline->setSingleShot(true);
        deadline->setInterval(m_peerTimeout);
        connect(deadline, &QTimer::timeout, this, [this, peer] {
            Log::debug([] { return std::string("url connection closed: nothing complete sent"); });
            drop(peer);
        });
        deadline->start();
        m_peers.insert(peer, {{}, deadline});
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { readFrom(peer); });
        connect(peer, &QLocalSocket::disconnected, this, [this, peer] {
            readFrom(peer); // what arrived just before the other copy closed
            drop(peer);
        });
        readFrom(peer); // bytes may have arrived with the connection
    }
}

void SingleInstance::drop(QLocalSocket* peer) {
    // The buffer goes now, not with the socket object.
    m_peers.remove(peer);
    peer->disconnect(this);
    peer->abort();
    peer->deleteLater();
}

// Messages are framed by a 4-byte big-endian length. Complete ones are taken out before any is
// emitted, so a receiver that runs an event loop cannot see the buffer half-read.
void SingleInstance::readFrom(QLocalSocket* peer) {
    auto found = m_peers.find(peer);
    if (found == m_peers.end()) {
        return;
    }
    QByteArray& buffer = found->buffer;
    buffer += peer->readAll();
    QList<QByteArray> messages;
    while (buffer.size() >= frameHeaderBytes) {
        const quint32 length = qFromBigEndian<quint32>(buffer.constData());
        if (length > quint32(maxMessageBytes)) {
            Log::debug([length] {
                return "url message refused: " + std::to_string(length) +
                       " bytes, over the limit of " + std::to_string(maxMessageBytes);
            });
            drop(peer); // the buffer is gone now: leave the loop without touching it
            break;
        }
        if (buffer.size() < frameHeaderBytes + qsizetype(length)) {
            break;
        }
        messages.append(buffer.mid(frameHeaderBytes, length));
        buffer.remove(0, frameHeaderBytes + length);
        // A complete message: the other copy gets the full time again for its next one.
        found->deadline->start();
    }
    if (!messages.isEmpty() && peer->state() == QLocalSocket::ConnectedState) {
        // Sent now: carrying the messages out may take a while.
        peer->write(QByteArray(messages.size(), takenAnswer));
        peer->flush();
    }
    for (const QByteArray& message : messages) {
        Q_EMIT messageReceived(message);
    }
}

bool SingleInstance::send(const QByteArray& message) {
    m_sendUnanswered = false;
    const auto fail = [this](std::string why) {
        m_sendError = std::move(why);
        return false;
    };
    if (!m_primary || m_primary->state() != QLocalSocket::ConnectedState) {
        return fail("not connected to the running copy");
    }
    if (message.size() > maxMessageBytes) {
        return fail("the message is " + std::to_string(message.size()) +
                    " bytes, over the limit of " + std::to_string(maxMessageBytes));
    }
    QByteArray frame(frameHeaderBytes, '\0');
    qToBigEndian<quint32>(quint32(message.size()), frame.data());
    frame += message;
    Delivery delivery = deliver(frame);
    if (delivery == Delivery::refused) {
        const std::string refusal = m_primary->errorString().toStdString();
        // The running copy closes a connection at once while it serves its limit of others; a
        // moment later there is room again.
        usleep(busyRetryDelayMs * 1000);
        delivery = connectToPrimary() ? deliver(frame) : Delivery::refused;
        if (delivery == Delivery::refused) {
            return fail("the running copy is busy and did not take the message (" + refusal +
                        "); try again in a moment");
        }
    }
    if (delivery == Delivery::unanswered) {
        // It may have taken the message and hang: not sent again, as it may be carried out twice.
        m_sendUnanswered = true;
        return fail("the running copy did not answer within " +
                    std::to_string(answerTimeoutMs / 1000) + " s");
    }
    return true;
}

SingleInstance::Delivery SingleInstance::deliver(const QByteArray& frame) {
    if (m_primary->state() != QLocalSocket::ConnectedState ||
        m_primary->write(frame) != frame.size()) {
        return Delivery::refused;
    }
    while (m_primary->bytesToWrite() > 0) {
        if (!m_primary->waitForBytesWritten(connectTimeoutMs)) {
            return Delivery::refused;
        }
    }
    // Written is not taken: a busy running copy closes the connection without reading it.
    const QDeadlineTimer deadline(answerTimeoutMs);
    while (m_primary->bytesAvailable() == 0) {
        if (m_primary->state() != QLocalSocket::ConnectedState) {
            return Delivery::refused;
        }
        if (deadline.hasExpired()) {
            return Delivery::unanswered;
        }
        m_primary->waitForReadyRead(int(deadline.remainingTime()));
    }
    char answer = 0;
    return m_primary->getChar(&answer) && answer == takenAnswer ? Delivery::taken
                                                                : Delivery::refused;
}

} // namespace skelvane
