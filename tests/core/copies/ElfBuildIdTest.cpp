/*
 * Builds small ELF images in memory and checks that the GNU build id is found in them, or that
 * nothing is returned. The bytes pass through three layers: put writes one number, notes packs
 * note records, and elf wraps them in a file header and two program headers. Word size, byte order
 * and note alignment are parameters, so the same helpers serve each layout. The finished image
 * reaches ElfBuildId::read through memoryReader.
 */
#include "copies/ElfBuildId.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put(Bytes& b, std::uint64_t v, int width, bool bigEndian) {
    for (int i = 0; i < width; ++i) {
        // Picks the byte to write next: for 0x0102 in two bytes, big-endian shifts by 8 then 0 and
        // gives 01 02, little-endian gives 02 01.
        const int shift = 8 * (bigEndian ? width - 1 - i : i);
        b.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

struct Note {
    std::string name; // without the terminating zero
    std::uint32_t type;
    Bytes desc;
};

Bytes notes(const std::vector<Note>& list, bool bigEndian, std::size_t align = 4) {
    Bytes b;
    for (const auto& n : list) {
        // The stored name length includes the terminating zero, so "GNU" counts as 4.
        put(b, n.name.size() + 1, 4, bigEndian);
        put(b, n.desc.size(), 4, bigEndian);
        put(b, n.type, 4, bigEndian);
        b.insert(b.end(), n.name.begin(), n.name.end());
        b.push_back(0);
        // Rounds up to the next multiple of align, counted from the start of the notes. For
        // "Vendor" the 12 header bytes and 7 name bytes make 19, padded to 20 with alignment 4 but
        // to 24 with alignment 8. The lengths written above leave the padding out.
        b.resize((b.size() + align - 1) / align * align, 0);
        b.insert(b.end(), n.desc.begin(), n.desc.end());
        b.resize((b.size() + align - 1) / align * align, 0);
    }
    return b;
}

// An ELF file with one PT_LOAD and one PT_NOTE program header holding `noteBytes`.
Bytes elf(bool wide, bool bigEndian, const Bytes& noteBytes, std::uint64_t noteAlign = 4) {
    const std::uint64_t headerSize = wide ? 64 : 52;
    const std::uint64_t entrySize = wide ? 56 : 32;
    // The notes follow both program headers directly: 64 + 2 * 56 = 176 in a 64-bit file, 52 + 2 *
    // 32 = 116 in a 32-bit one.
    const std::uint64_t notesAt = headerSize + 2 * entrySize;
    Bytes b{0x7f,
            'E',
            'L',
            'F',
            static_cast<std::uint8_t>(wide ? 2 : 1),
            static_cast<std::uint8_t>(bigEndian ? 2 : 1),
            1};
    // Fills the identification block to its fixed 16 bytes; the fields that follow must start
    // there.
    b.resize(16, 0);
    put(b, 2, 2, bigEndian);                     // e_type
    // The same machine number goes into the 32-bit big-endian file, so the reader must take the
    // layout from the identification bytes and not from here.
    put(b, 62, 2, bigEndian);                    // e_machine
    put(b, 1, 4, bigEndian);                     // e_version
    put(b, 0, wide ? 8 : 4, bigEndian);          // e_entry
    put(b, headerSize, wide ? 8 : 4, bigEndian); // e_phoff
    put(b, 0, wide ? 8 : 4, bigEndian);          // e_shoff
    put(b, 0, 4, bigEndian);                     // e_flags
    put(b, headerSize, 2, bigEndian);
    put(b, entrySize, 2, bigEndian);
    put(b, 2, 2, bigEndian); // e_phnum
    put(b, 0, 2, bigEndian);
    put(b, 0, 2, bigEndian);
    put(b, 0, 2, bigEndian);
    const auto header = [&](std::uint32_t type, std::uint64_t offset, std::uint64_t size,
                            std::uint64_t align) {
        put(b, type, 4, bigEndian);
        // The flags stand second in a 64-bit program header but second to last in a 32-bit one, so
        // the two layouts need separate branches and not just other widths.
        if (wide) {
            put(b, 4, 4, bigEndian); // p_flags
            put(b, offset, 8, bigEndian);
            put(b, 0, 8, bigEndian);
            put(b, 0, 8, bigEndian);
            put(b, size, 8, bigEndian);
            put(b, size, 8, bigEndian);
            put(b, align, 8, bigEndian);
        } else {
            put(b, offset, 4, bigEndian);
            put(b, 0, 4, bigEndian);
            put(b, 0, 4, bigEndian);
            put(b, size, 4, bigEndian);
            put(b, size, 4, bigEndian);
            put(b, 4, 4, bigEndian); // p_flags
            put(b, align, 4, bigEndian);
        }
    };
    // The PT_LOAD entry comes first and spans the whole file, so the reader has to go past it to
    // reach the notes.
    header(1, 0, notesAt + noteBytes.size(), 4096);
    header(4, notesAt, noteBytes.size(), noteAlign);
    b.insert(b.end(), noteBytes.begin(), noteBytes.end());
    return b;
}

TEST(ElfBuildIdTest, FindsTheGnuBuildIdNote) {
    const Bytes id{0xde, 0xad, 0xbe, 0xef, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Has the right owner but type 1, while the vendor note below has type 3 but another owner.
    // Together they show that name and type must both match.
    const Note abiTag{"GNU", 1, {0, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}};
    const Note vendor{"Vendor", 3, {1, 2, 3}};
    const Note buildId{"GNU", 3, id};
    struct Case {
        const char* name;
        Bytes file;
        std::optional<BuildId> expected;
    };
    const std::vector<Case> cases = {
        {"64-bit little-endian", elf(true, false, notes({abiTag, buildId}, false)), id},
        {"32-bit big-endian", elf(false, true, notes({buildId}, true)), id},
        {"8-byte note alignment", elf(true, false, notes({vendor, buildId}, false, 8), 8), id},
        {"other vendor's type 3 ignored", elf(true, false, notes({vendor}, false)), std::nullopt},
        {"no build-id note", elf(true, false, notes({abiTag}, false)), std::nullopt},
        {"not ELF", Bytes(128, 0x42), std::nullopt},
        {"empty", Bytes{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ElfBuildId::read(memoryReader(c.file)), c.expected);
    }
}

TEST(ElfBuildIdTest, TruncatedOrOversizedNotesYieldNothing) {
    const Note buildId{"GNU", 3, Bytes(20, 0xab)};
    Bytes truncated = elf(true, false, notes({buildId}, false));
    // Cuts the last 4 of the 20 id bytes. The headers still promise all 20, and a shortened id
    // must not be returned.
    truncated.resize(truncated.size() - 4);
    Bytes lyingSize = notes({buildId}, false);
    // Byte 4 is the low byte of the little-endian description length, after the 4-byte name
    // length, so 20 becomes 255.
    lyingSize[4] = 0xff; // descsz beyond the segment
    for (const auto& file : {truncated, elf(true, false, lyingSize)}) {
        EXPECT_EQ(ElfBuildId::read(memoryReader(file)), std::nullopt);
    }
}

} // namespace
} // namespace skelvane
