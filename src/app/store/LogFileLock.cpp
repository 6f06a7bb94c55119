/*
 * Holds an exclusive flock through one open descriptor. A descriptor of -1 means that nothing is
 * held, and the constructor, the moves and the destructor keep to that, so each descriptor has one
 * owner and is closed once.
 */
#include "store/LogFileLock.h"

#include "store/LogStoreError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace skelvane {

// O_CLOEXEC keeps an executed program from inheriting the descriptor, which would keep the lock
// alive after this object. O_NOFOLLOW makes a symbolic link at the path an error.
LogFileLock::LogFileLock(const std::filesystem::path& path)
    : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (m_fd < 0) {
        throw LogStoreError(LogStoreError::Kind::open, "could not open the lock file " +
                                                           path.string() + ": " +
                                                           std::strerror(errno));
    }
    int result;
    do {
        // LOCK_NB fails at once instead of waiting for the holder; only a signal's interruption is
        // retried.
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        if (error == EWOULDBLOCK) {
            throw LogStoreError(LogStoreError::Kind::locked,
                                "another copy is keeping the log: " + path.string() + " is locked");
        }
        throw LogStoreError(LogStoreError::Kind::open,
                            "could not lock " + path.string() + ": " + std::strerror(error));
    }
}

LogFileLock::~LogFileLock() {
    if (m_fd >= 0) {
        ::close(m_fd); // closing the only descriptor releases the lock
    }
}

// Compares device and inode: a file deleted and created again under the same name is another one,
// while the lock stays on the old.
bool LogFileLock::isAt(const std::filesystem::path& path) const {
    struct stat held {};
    struct stat there {};
    return m_fd >= 0 && ::fstat(m_fd, &held) == 0 && ::stat(path.c_str(), &there) == 0 &&
           held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

LogFileLock::LogFileLock(LogFileLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

LogFileLock& LogFileLock::operator=(LogFileLock&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

} // namespace skelvane
