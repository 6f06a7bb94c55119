/*
 * The constructor only makes the folder; mount() must then run on the thread that uses the disk,
 * before makeReadOnly() or fill(). Setup problems come back as text, so a test can decide what to
 * do with them, while fill() reports its own through GoogleTest assertions.
 */
#include "TinyDisk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace skelvane {

std::string TinyDisk::mount() const {
    if (::geteuid() != 0) {
        return "needs root to mount a tmpfs";
    }
    if (m_folder.empty()) {
        return "cannot make a folder for the tmpfs";
    }
    // The order matters: the thread first gets its own mount namespace, then makes every mount in
    // it private, since a shared one would pass the tmpfs on to the namespace it came from. Only
    // then is the tmpfs mounted.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", m_folder.c_str(), "tmpfs", 0, "size=2m") != 0) {
        return std::string("cannot mount a tmpfs in a mount namespace: ") + std::strerror(errno);
    }
    return {};
}

// When mkdtemp fails the folder stays empty, which mount() reports.
TinyDisk::TinyDisk() {
    char folder[] = "/tmp/skelvane-disk-XXXXXX";
    if (::mkdtemp(folder) != nullptr) {
        m_folder = folder;
    }
}

TinyDisk::~TinyDisk() {
    ::umount2(m_folder.c_str(), MNT_DETACH);
    std::error_code ignored;
    // Removes only an empty folder, so this has to follow the unmount; an error is ignored.
    std::filesystem::remove(m_folder, ignored);
}

std::string TinyDisk::makeReadOnly() const {
    if (::mount("tmpfs", m_folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=2m") != 0) {
        return std::string("cannot remount the tmpfs read-only: ") + std::strerror(errno);
    }
    return {};
}

void TinyDisk::fill(std::size_t leaveFree) const {
    const int fd = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    // Whole blocks fill the disk fast, then single bytes use up what a block no longer fits into.
    // Each inner loop ends at the first write that fails or writes nothing.
    for (const std::size_t size : {block.size(), std::size_t{1}}) {
        while (::write(fd, block.data(), size) > 0) {
        }
    }
    // Saved at once, because the calls below may overwrite errno.
    const int error = errno;
    struct stat filled {};
    ::fstat(fd, &filled);
    // A smaller file gives its pages back to the tmpfs.
    const auto size = static_cast<std::size_t>(filled.st_size);
    // With a filler of 2,000,000 bytes, a leaveFree of 8,192 cuts it to 1,991,808; a leaveFree at
    // or above its size cuts it to 0 instead of wrapping around. The tmpfs frees whole pages,
    // hence only about that much.
    const int truncated = ::ftruncate(fd, off_t(leaveFree < size ? size - leaveFree : 0));
    ::close(fd);
    // Checked after the close, so a failed assertion does not leak the descriptor. ENOSPC shows
    // that the disk was full and that no other error ended the writing.
    ASSERT_EQ(error, ENOSPC);
    ASSERT_EQ(truncated, 0);
}

void TinyDisk::empty() const {
    std::filesystem::remove(filler());
}

} // namespace skelvane
