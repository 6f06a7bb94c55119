/*
 * Collects the UUIDs of a Mach-O file by reading its first bytes and then either treating the
 * whole file as one slice at offset 0 or visiting each slice named in a universal file's
 * architecture table. The universal header and table are big-endian, while the slices are read as
 * little-endian, hence the two sets of helpers. A slice without a readable UUID is left out and
 * does not stop the others.
 */
#include "copies/MachOUUID.h"

namespace skelvane::MachOUUID {

namespace {

constexpr std::uint32_t fatMagic = 0xCAFEBABE;
constexpr std::uint32_t fatMagic64 = 0xCAFEBABF;
constexpr std::uint32_t machMagic64 = 0xFEEDFACF;
constexpr std::uint32_t machMagic32 = 0xFEEDFACE;
constexpr std::uint32_t loadCommandUUID = 0x1B;
constexpr std::uint32_t maxArchitectures = 16;
constexpr std::uint32_t maxLoadCommandBytes = 0xFFFFFF;

std::uint64_t bigEndianUInt64(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return (std::uint64_t{bigEndianUInt32(bytes, offset)} << 32) |
           bigEndianUInt32(bytes, offset + 4);
}

} // namespace

// Needs four bytes from offset on; the callers check the buffer's size first. Each byte is widened
// before the shift, so a high bit never lands in the sign of an int.
std::uint32_t bigEndianUInt32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return std::uint32_t{bytes[offset]} << 24 | std::uint32_t{bytes[offset + 1]} << 16 |
           std::uint32_t{bytes[offset + 2]} << 8 | std::uint32_t{bytes[offset + 3]};
}

std::uint32_t littleEndianUInt32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return std::uint32_t{bytes[offset + 3]} << 24 | std::uint32_t{bytes[offset + 2]} << 16 |
           std::uint32_t{bytes[offset + 1]} << 8 | std::uint32_t{bytes[offset]};
}

std::vector<BuildId> uuids(const ByteReader& read) {
    const auto head = read(0, 8);
    if (!head || head->size() < 8) {
        return {};
    }
    const std::uint32_t magic = bigEndianUInt32(*head, 0);
    // The two universal magics differ only in the lowest bit, so clearing it matches both with one
    // comparison.
    if ((magic & ~std::uint32_t{1}) != fatMagic) {
        if (auto uuid = sliceUUID(0, read)) {
            return {std::move(*uuid)};
        }
        return {};
    }
    const std::uint32_t count = bigEndianUInt32(*head, 4);
    // Java class files start with the same 0xCAFEBABE, but their next four bytes hold a version of
    // 45 or more, which this limit turns away.
    if (count == 0 || count > maxArchitectures) {
        return {};
    }
    const std::size_t entrySize = magic == fatMagic64 ? 32 : 20;
    const auto table = read(8, count * entrySize);
    if (!table || table->size() != count * entrySize) {
        return {};
    }
    std::vector<BuildId> found;
    for (std::size_t entry = 0; entry < count; ++entry) {
        // The slice offset sits 8 bytes into an entry in both layouts, after the two CPU fields;
        // only its width differs.
        const std::size_t at = entry * entrySize + 8;
        const std::uint64_t offset =
            entrySize == 32 ? bigEndianUInt64(*table, at) : bigEndianUInt32(*table, at);
        if (auto uuid = sliceUUID(offset, read)) {
            found.push_back(std::move(*uuid));
        }
    }
    return found;
}

std::optional<BuildId> sliceUUID(std::uint64_t offset, const ByteReader& read) {
    const auto header = read(offset, 32);
    // 28 bytes cover each field used below. A 64-bit header cut at that length fails at the read
    // of its commands, which start at byte 32.
    if (!header || header->size() < 28) {
        return std::nullopt;
    }
    const std::uint32_t magic = littleEndianUInt32(*header, 0);
    if (magic != machMagic64 && magic != machMagic32) {
        return std::nullopt;
    }
    const std::uint64_t headerSize = magic == machMagic64 ? 32 : 28;
    const std::uint32_t commandCount = littleEndianUInt32(*header, 16);
    const std::uint32_t commandBytes = littleEndianUInt32(*header, 20);
    if (commandBytes < 1 || commandBytes > maxLoadCommandBytes) {
        return std::nullopt;
    }
    const auto commands = read(offset + headerSize, commandBytes);
    if (!commands || commands->size() != commandBytes || commandCount == 0) {
        return std::nullopt;
    }
    std::uint64_t position = 0;
    for (std::uint32_t i = 0; i < commandCount; ++i) {
        // A command's type and size take 8 bytes. As position is 64-bit, the sum cannot wrap even
        // after a huge size.
        if (position + 8 > commandBytes) {
            return std::nullopt;
        }
        const std::uint32_t command = littleEndianUInt32(*commands, position);
        const std::uint32_t size = littleEndianUInt32(*commands, position + 4);
        // A size below 8 would not cover the command's own prefix, and 0 would keep the walk in
        // one place.
        if (size < 8) {
            return std::nullopt;
        }
        // The 24 bytes are the 8-byte prefix and the 16 bytes of the UUID.
        if (command == loadCommandUUID && position + 24 <= commandBytes) {
            const auto begin = commands->begin() + static_cast<std::ptrdiff_t>(position + 8);
            return BuildId(begin, begin + 16);
        }
        position += size;
    }
    return std::nullopt;
}

std::vector<BuildId> uuids(const std::vector<std::uint8_t>& bytes) {
    return uuids(memoryReader(bytes));
}

} // namespace skelvane::MachOUUID
