/*
 * Builds an ext4 image, mounts it in a private mount namespace and freezes it by ioctl. mount()
 * has to succeed before freeze(), which forks a guard process first and freezes second. thaw()
 * wakes the guard through a pipe and waits for it to exit, and the exit code tells whether the
 * limit came first. `m_guard` is -1 whenever no guard is left to wait for.
 */
#include "FrozenDisk.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace skelvane {
namespace {

// 16 × 1,048,576 bytes, or 16 MiB; ftruncate sets the size without writing the data.
constexpr off_t imageSize = 16 << 20;

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

} // namespace

FrozenDisk::FrozenDisk(std::chrono::milliseconds limit) : m_limit(limit) {
    char folder[] = "/tmp/skelvane-frozen-XXXXXX";
    // mkdtemp fills in the X's in place. On failure `m_folder` stays empty, which mount() reports.
    if (::mkdtemp(folder) != nullptr) {
        m_folder = folder;
        m_image = m_folder.string() + ".img";
    }
}

FrozenDisk::~FrozenDisk() {
    thaw();
    // MNT_DETACH works even with files still open there, where a plain unmount would fail as busy.
    if (m_mounted) {
        ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    // The overloads that take an error code do not throw on a failed removal, as a destructor
    // needs.
    std::error_code ignored;
    std::filesystem::remove(m_image, ignored);
    std::filesystem::remove(m_folder, ignored);
}

std::string FrozenDisk::mount() {
    if (::geteuid() != 0) {
        return "needs root to mount a file system";
    }
    if (m_folder.empty()) {
        return "cannot make a folder for the file system";
    }
    const int image = ::open(m_image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool sized = image >= 0 && ::ftruncate(image, imageSize) == 0;
    if (image >= 0) {
        ::close(image);
    }
    if (!sized) {
        return std::string("cannot make the disk's image: ") + std::strerror(errno);
    }
    if (std::system(("mkfs.ext4 -q -F " + quoted(m_image) + " >/dev/null 2>&1").c_str()) != 0) {
        return "cannot make an ext4 file system (is mkfs.ext4 there?)";
    }
    // Has to come before the mount: making every mount private keeps the new one from spreading to
    // the namespace this thread left.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("cannot make a mount namespace: ") + std::strerror(errno);
    }
    // The mount program finds a free loop device and lets it go with the mount.
    if (std::system(
            ("mount -o loop " + quoted(m_image) + " " + quoted(m_folder) + " >/dev/null 2>&1")
                .c_str()) != 0) {
        return "cannot mount the disk's image on a loop device";
    }
    m_mounted = true;
    return {};
}

std::string FrozenDisk::freeze() {
    const int folder = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int pipe[2] = {-1, -1};
    if (folder < 0 || ::pipe2(pipe, O_CLOEXEC) != 0) {
        // Saved first, since close can change errno.
        const std::string why = std::strerror(errno);
        if (folder >= 0) {
            ::close(folder);
        }
        return "cannot freeze the disk: " + why;
    }
    // The guard thaws the disk when told (or when this process is gone), else at the limit; it
    // exits with 1 when the limit thawed it. Only calls that are safe after a fork.
    const pid_t guard = ::fork();
    if (guard == 0) {
        ::close(pipe[1]);
        pollfd told{pipe[0], POLLIN, 0};
        // poll returns 0 only when the time ran out; a byte, or the last write end closing, gives
        // 1. The default limit of 20 s is 20,000 ms here.
        const int answer = ::poll(&told, 1, static_cast<int>(m_limit.count()));
        ::ioctl(folder, FITHAW, 0);
        ::_exit(answer == 0 ? 1 : 0);
    }
    ::close(pipe[0]);
    // When the freeze fails, closing the write end wakes the guard, which is then reaped so that
    // no zombie stays.
    if (guard < 0 || ::ioctl(folder, FIFREEZE, 0) != 0) {
        const std::string why = std::strerror(errno);
        ::close(pipe[1]);
        if (guard > 0) {
            ::waitpid(guard, nullptr, 0);
        }
        ::close(folder);
        return "cannot freeze the disk: " + why;
    }
    ::close(folder);
    m_guard = guard;
    m_tell = pipe[1];
    return {};
}

void FrozenDisk::thaw() {
    if (m_guard < 0) {
        return;
    }
    const char byte = 0;
    [[maybe_unused]] const auto told = ::write(m_tell, &byte, 1);
    ::close(m_tell);
    // Waiting for the guard's exit means its thaw call has been made by the time this returns.
    int status = 0;
    ::waitpid(m_guard, &status, 0);
    m_thawedByItself = m_thawedByItself || (WIFEXITED(status) && WEXITSTATUS(status) == 1);
    m_guard = -1;
    m_tell = -1;
}

bool FrozenDisk::thawedByItself() {
    int status = 0;
    // WNOHANG returns 0 while the guard still runs, so asking never blocks. A guard that has
    // exited is reaped here, and thaw() then has nothing to do.
    if (m_guard >= 0 && ::waitpid(m_guard, &status, WNOHANG) == m_guard) {
        m_thawedByItself = WIFEXITED(status) && WEXITSTATUS(status) == 1;
        ::close(m_tell);
        m_guard = -1;
        m_tell = -1;
    }
    return m_thawedByItself;
}

} // namespace skelvane
