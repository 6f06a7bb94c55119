#pragma once

#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace skelvane {

// The files of the logs in use (each database with its write-ahead log, shared memory, journal
// and lock file), known by device and inode as they are when this object is made. Code that
// opens a file named from outside asks here first: closing any descriptor of a log's file would
// drop SQLite's record locks on it, which belong to the whole process.
class LogFiles {
public:
    LogFiles() = default; // knows no file
    explicit LogFiles(const std::vector<std::string>& databases);

    bool contains(const struct stat& file) const;

private:
    std::vector<std::pair<dev_t, ino_t>> m_files;
};

} // namespace skelvane
