#pragma once

#include "copies/LogFiles.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skelvane {

// A file opened for reading only when it is a regular file and none of the log's files. Opening
// never waits: a FIFO or a device in its place is left closed rather than blocking until some
// writer appears, since the files read here are named by desktop entries that anyone may write.
class RegularFile {
public:
    RegularFile(const std::string& path, const LogFiles& skipped);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // Up to `count` bytes from `offset`; absent past the end, on an error or when not open.
    std::optional<std::vector<std::uint8_t>> readAt(std::uint64_t offset, std::size_t count) const;

    // The whole content; empty when not open.
    std::string readAll() const;

private:
    int m_fd = -1;
};

} // namespace skelvane
