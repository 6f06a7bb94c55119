#pragma once

#include <filesystem>

namespace skelvane {

// An exclusive lock on a file beside the log, held while the object lives, so that two
// processes never keep one log, whatever else they share. It is an advisory lock (flock): it
// stops only openers that ask for it, and leaves SQLite's own locks of the log alone.
class LogFileLock {
public:
    LogFileLock() = default; // holds nothing
    // Takes the lock of `path`, creating the file (owner-only) when missing. Throws
    // LogStoreError: locked when another holder has it, open when the file cannot be opened.
    explicit LogFileLock(const std::filesystem::path& path);
    ~LogFileLock();
    LogFileLock(LogFileLock&& other) noexcept;
    LogFileLock& operator=(LogFileLock&& other) noexcept;
    LogFileLock(const LogFileLock&) = delete;
    // True when the file this lock holds is the one at the path still (not removed or replaced).
    bool isAt(const std::filesystem::path& path) const;
    LogFileLock& operator=(const LogFileLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace skelvane
