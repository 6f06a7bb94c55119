#include "copies/BuildIdFile.h"

#include "copies/ElfBuildId.h"
#include "copies/MachOUUID.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace skelvane {

std::vector<BuildId> buildIdsOfFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    const ByteReader read = [fd](std::uint64_t offset,
                                 std::size_t count) -> std::optional<std::vector<std::uint8_t>> {
        std::vector<std::uint8_t> bytes(count);
        ssize_t n = 0;
        do {
            n = ::pread(fd, bytes.data(), count, static_cast<off_t>(offset));
        } while (n < 0 && errno == EINTR);
        if (n <= 0) {
            return std::nullopt;
        }
        bytes.resize(static_cast<std::size_t>(n));
        return bytes;
    };
    std::vector<BuildId> ids;
    if (auto elf = ElfBuildId::read(read)) {
        ids.push_back(std::move(*elf));
    } else {
        ids = MachOUUID::uuids(read);
    }
    ::close(fd);
    return ids;
}

} // namespace skelvane
