/*
 * Follows an ELF file from its header to the program header table and on to each note segment,
 * until a GNU build-id turns up. The header's class and data bytes fix the field offsets and the
 * byte order for everything read afterwards. Each size is checked against the bytes really
 * returned before a field is taken from them, because the field reader itself checks no bounds. A
 * bad header or table ends the search, while a bad note segment only passes it on to the next one.
 */
#include "copies/ElfBuildId.h"

#include <cstring>

namespace skelvane::ElfBuildId {

namespace {

constexpr std::uint32_t programNote = 4;    // PT_NOTE
constexpr std::uint32_t noteGnuBuildId = 3; // NT_GNU_BUILD_ID
constexpr std::uint16_t maxProgramHeaders = 4096;
constexpr std::uint64_t maxNoteBytes = 1 << 16;

// Reads unsigned fields of the file's byte order from one buffer.
struct Fields {
    const std::vector<std::uint8_t>& bytes;
    bool bigEndian;

    // The caller guarantees that offset + width lies within bytes. The most significant byte is
    // taken first: the little-endian bytes 01 02 are visited as 02, then 01, and give 0x0201.
    std::uint64_t get(std::size_t offset, std::size_t width) const {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const std::uint8_t byte = bytes[offset + (bigEndian ? i : width - 1 - i)];
            value = value << 8 | byte;
        }
        return value;
    }
};

// Rounds up to a multiple of the alignment, which must not be 0: 36 stays 36 for 4 and becomes 40
// for 8.
std::uint64_t padded(std::uint64_t size, std::uint64_t alignment) {
    return (size + alignment - 1) / alignment * alignment;
}

// The build-id among the notes of one segment.
std::optional<BuildId> findInNotes(const std::vector<std::uint8_t>& notes, bool bigEndian,
                                   std::uint64_t alignment) {
    const Fields fields{notes, bigEndian};
    std::uint64_t position = 0;
    while (position + 12 <= notes.size()) {
        const std::uint64_t nameSize = fields.get(position, 4);
        const std::uint64_t descSize = fields.get(position + 4, 4);
        const std::uint64_t type = fields.get(position + 8, 4);
        // Offsets are aligned from the note's start, which is itself aligned.
        const std::uint64_t name = position + 12;
        const std::uint64_t desc = position + padded(12 + nameSize, alignment);
        // The subtraction cannot wrap, since desc is already known to be within the buffer.
        if (desc > notes.size() || descSize > notes.size() - desc) {
            return std::nullopt;
        }
        // The name size of 4 counts the terminating zero byte, which the comparison covers too.
        if (type == noteGnuBuildId && nameSize == 4 && std::memcmp(&notes[name], "GNU", 4) == 0 &&
            descSize > 0) {
            const auto begin = notes.begin() + static_cast<std::ptrdiff_t>(desc);
            return BuildId(begin, begin + static_cast<std::ptrdiff_t>(descSize));
        }
        // Steps over header, name and descriptor, at least 12 bytes, so the loop always advances.
        // A 4-byte name and a 20-byte descriptor take 16 + 20 = 36 bytes, or 40 when aligned to 8.
        position += padded(desc - position + descSize, alignment);
    }
    return std::nullopt;
}

} // namespace

std::optional<BuildId> read(const ByteReader& read) {
    const auto header = read(0, 64);
    // The 32-bit header has 52 bytes, so a shorter read fits neither class. The literal is split
    // because the E would otherwise be read as a further hex digit of \x7f.
    if (!header || header->size() < 52 ||
        std::memcmp(header->data(),
                    "\x7f"
                    "ELF",
                    4) != 0) {
        return std::nullopt;
    }
    const std::uint8_t elfClass = (*header)[4];
    const std::uint8_t data = (*header)[5];
    if ((elfClass != 1 && elfClass != 2) || (data != 1 && data != 2)) {
        return std::nullopt;
    }
    const bool wide = elfClass == 2;
    const bool bigEndian = data == 2;
    if (wide && header->size() < 64) {
        return std::nullopt;
    }
    const Fields fields{*header, bigEndian};
    const std::uint64_t tableOffset = wide ? fields.get(32, 8) : fields.get(28, 4);
    const std::uint64_t entrySize = wide ? fields.get(54, 2) : fields.get(42, 2);
    const std::uint64_t entryCount = wide ? fields.get(56, 2) : fields.get(44, 2);
    const std::uint64_t minimumEntry = wide ? 56 : 32;
    // Entries larger than the minimum are accepted, as the loop steps by the file's own entry
    // size.
    if (entryCount == 0 || entryCount > maxProgramHeaders || entrySize < minimumEntry) {
        return std::nullopt;
    }
    const auto table = read(tableOffset, entryCount * entrySize);
    if (!table || table->size() != entryCount * entrySize) {
        return std::nullopt;
    }
    const Fields entries{*table, bigEndian};
    for (std::uint64_t i = 0; i < entryCount; ++i) {
        const std::uint64_t at = i * entrySize;
        if (entries.get(at, 4) != programNote) {
            continue;
        }
        const std::uint64_t offset = wide ? entries.get(at + 8, 8) : entries.get(at + 4, 4);
        const std::uint64_t size = wide ? entries.get(at + 32, 8) : entries.get(at + 16, 4);
        const std::uint64_t align = wide ? entries.get(at + 48, 8) : entries.get(at + 28, 4);
        if (size == 0 || size > maxNoteBytes) {
            continue;
        }
        const auto notes = read(offset, size);
        if (!notes || notes->size() != size) {
            continue;
        }
        // Notes are padded to 4 bytes, or to 8 in segments aligned to 8.
        if (auto id = findInNotes(*notes, bigEndian, align == 8 ? 8 : 4)) {
            return id;
        }
    }
    return std::nullopt;
}

} // namespace skelvane::ElfBuildId
