/*
 * Locks the `.lock` file beside the socket path, then binds and listens there, and keeps both
 * descriptors until it is destroyed.
 */
#include "FakeRunningCopy.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace skelvane::test {

FakeRunningCopy::FakeRunningCopy(const QString& socketPath)
    : m_lock(::open(QFile::encodeName(socketPath + ".lock").constData(),
                    O_RDWR | O_CREAT | O_CLOEXEC, 0600)),
      m_server(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // LOCK_NB makes a lock held elsewhere fail the test instead of hanging it.
    EXPECT_EQ(::flock(m_lock, LOCK_EX | LOCK_NB), 0) << "the lock is taken";
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address and the byte left out keep the path null-terminated.
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(m_server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    EXPECT_EQ(::listen(m_server, 4), 0);
}

FakeRunningCopy::~FakeRunningCopy() {
    stopListening();
    ::close(m_lock);
}

void FakeRunningCopy::refuseOne() const {
    ::close(::accept4(m_server, nullptr, nullptr, SOCK_CLOEXEC));
}

void FakeRunningCopy::stopListening() {
    if (m_server >= 0) {
        ::close(m_server);
        // The destructor calls this too, and must not close the same number twice.
        m_server = -1;
    }
}

} // namespace skelvane::test
