#include "copies/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skelvane {

RegularFile::RegularFile(const std::string& path)
    : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    struct stat info {};
    if (m_fd >= 0 && (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(m_fd);
        m_fd = -1;
    }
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
