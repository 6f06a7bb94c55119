/*
 * Opens the file once and lets the ELF parser, then the Mach-O one, fetch the pieces they ask for
 * through one callback.
 */
#include "copies/BuildIdFile.h"

#include "copies/ElfBuildId.h"
#include "copies/MachOUUID.h"
#include "copies/RegularFile.h"

namespace skelvane {

std::vector<BuildId> buildIdsOfFile(const std::string& path, const LogFiles& skipped) {
    const RegularFile file(path, skipped);
    if (!file.isOpen()) {
        return {};
    }
    // Borrows the file, so it must not outlive this call.
    const ByteReader read = [&file](std::uint64_t offset, std::size_t count) {
        return file.readAt(offset, count);
    };
    if (auto elf = ElfBuildId::read(read)) {
        return {std::move(*elf)};
    }
    return MachOUUID::uuids(read);
}

} // namespace skelvane
