#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace skelvane {

// A 2 MiB tmpfs at a folder that only the mounting thread sees (a mount namespace of its own,
// which the processes that thread starts share), so a test can fill the disk under a file, make
// it read-only, and empty it again. The mount goes with the thread, or with the disk.
class TinyDisk {
public:
    // A new empty folder under /tmp, to be mounted.
    TinyDisk();
    // Detaches the tmpfs (when this thread mounted it) and removes the folder.
    ~TinyDisk();
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    // On the thread that will use the disk: why it cannot be mounted (not root, no mount
    // namespace), or empty.
    std::string mount() const;
    // Remounts the disk read-only: why it cannot be, or empty.
    std::string makeReadOnly() const;

    const std::filesystem::path& folder() const { return m_folder; }

    // Writes a file until no byte fits any more, then gives back about `leaveFree` bytes.
    void fill(std::size_t leaveFree = 0) const;
    void empty() const;

private:
    std::filesystem::path filler() const { return m_folder / "filler"; }

    std::filesystem::path m_folder;
};

} // namespace skelvane
