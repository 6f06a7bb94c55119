#include "copies/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace skelvane {

RegularFile::RegularFile(const std::string& path, const LogFiles& skipped) {
    // A path descriptor names the file without opening it: closing one leaves the process's
    // record locks alone, and it never waits on a FIFO. The file is opened for reading only
    // through it, once it is known to be a regular file and none of the log's, so that a name
    // changed in between cannot slip a log's file in.
    const int file = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (file < 0) {
        return;
    }
    struct stat info {};
    if (::fstat(file, &info) == 0 && S_ISREG(info.st_mode) && !skipped.contains(info)) {
        const std::string self = "/proc/self/fd/" + std::to_string(file);
        m_fd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    }
    ::close(file);
}

RegularFile::~RegularFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::optional<std::vector<std::uint8_t>> RegularFile::readAt(std::uint64_t offset,
                                                             std::size_t count) const {
    if (m_fd < 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(count);
    ssize_t n = 0;
    do {
        n = ::pread(m_fd, bytes.data(), count, static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
}

std::string RegularFile::readAll() const {
    std::string text;
    while (const auto bytes = readAt(text.size(), 64 * 1024)) {
        text.append(bytes->begin(), bytes->end());
    }
    return text;
}

} // namespace skelvane
