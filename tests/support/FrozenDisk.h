#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace skelvane {

// A small ext4 file system on a loop device, mounted at a new folder that only the mounting
// thread sees (a mount namespace of its own, shared by the threads and processes it starts
// afterwards), that a test can freeze as a frozen or hung home does: while frozen, every change
// of a file there (creating, writing, syncing, renaming) waits in the kernel and cannot be
// interrupted, and reads go through. It thaws when the test says, or by itself `limit` after it
// froze (a process of its own sees to that, even when the test dies), so that a fault never
// leaves it frozen.
class FrozenDisk {
public:
    explicit FrozenDisk(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Thaws it, detaches it (when this thread mounted it) and removes the folder.
    ~FrozenDisk();
    FrozenDisk(const FrozenDisk&) = delete;
    FrozenDisk& operator=(const FrozenDisk&) = delete;

    // On the thread that will use the disk: why it cannot be mounted (not root, no mkfs.ext4,
    // no loop device), or empty.
    std::string mount();
    const std::filesystem::path& folder() const { return m_folder; }

    // Why it cannot be frozen, or empty.
    std::string freeze();
    void thaw();
    // The limit thawed it: something held it frozen for the whole limit.
    bool thawedByItself();

private:
    std::chrono::milliseconds m_limit;
    std::filesystem::path m_folder;
    std::filesystem::path m_image;
    bool m_mounted = false;
    // While frozen: the process that thaws it, and the pipe that tells it to.
    pid_t m_guard = -1;
    int m_tell = -1;
    bool m_thawedByItself = false;
};

} // namespace skelvane
