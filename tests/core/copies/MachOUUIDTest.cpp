/*
 * Builds Mach-O files in memory and checks which UUIDs are read from them. slice makes a thin file
 * from load commands, and universal puts several slices behind a table of offsets. Thin files are
 * written little-endian and the universal table big-endian, hence the two put helpers. Optional
 * arguments let a header claim other sizes or counts than the data has, which the malformed cases
 * rely on. A file that cannot be read properly gives an empty list, not an error.
 */
#include "copies/MachOUUID.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

void putLE(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

void putBE(Bytes& b, std::uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

BuildId uuid(std::uint8_t seed) {
    BuildId id;
    // Consecutive bytes from the seed: 0x10 gives 10 to 1F and 0x80 gives 80 to 8F, so the ids of
    // two slices cannot be mixed up.
    for (std::uint8_t i = 0; i < 16; ++i) {
        id.push_back(static_cast<std::uint8_t>(seed + i));
    }
    return id;
}

struct Command {
    std::uint32_t cmd;
    // Counts the whole command, including the 8 bytes of cmd and size themselves.
    std::uint32_t size;
    Bytes payload; // padded with zeros to size - 8
};

// A little-endian Mach header followed by the given load commands.
Bytes slice(const std::vector<Command>& commands, bool wide = true,
            std::optional<std::uint32_t> commandBytes = std::nullopt) {
    Bytes body;
    for (const auto& c : commands) {
        putLE(body, c.cmd);
        putLE(body, c.size);
        Bytes payload = c.payload;
        // Cuts or pads the payload to the stated size. A size below 8 would underflow in the
        // subtraction, so it gets no payload; its 8 header bytes are written all the same.
        payload.resize(c.size >= 8 ? c.size - 8 : 0, 0);
        body.insert(body.end(), payload.begin(), payload.end());
    }
    Bytes b;
    putLE(b, wide ? 0xFEEDFACF : 0xFEEDFACE);
    putLE(b, 0x0100000C); // cpu type
    putLE(b, 0);          // cpu subtype
    putLE(b, 2);          // file type
    putLE(b, static_cast<std::uint32_t>(commands.size()));
    // Normally the true length of all commands; a test can pass another figure without changing
    // the commands that follow.
    putLE(b, commandBytes.value_or(static_cast<std::uint32_t>(body.size())));
    putLE(b, 0); // flags
    // Only the 64-bit header has this last field, so commands start at byte 32 there and at byte
    // 28 in a 32-bit file.
    if (wide) {
        putLE(b, 0); // reserved
    }
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Command uuidCommand(const BuildId& id) {
    // 8 header bytes plus the 16 bytes of the UUID make 24.
    return {0x1B, 24, Bytes(id.begin(), id.end())};
}
Command otherCommand(std::uint32_t size = 16) {
    return {0x19, size, {}};
}

// A universal file whose slices start at 4096-byte boundaries.
Bytes universal(const std::vector<Bytes>& slices, bool wideEntries = false,
                std::optional<std::uint32_t> claimed = std::nullopt) {
    Bytes b;
    putBE(b, wideEntries ? 0xCAFEBABF : 0xCAFEBABE, 4);
    // The claimed count changes only this number; the table still gets one entry for each slice.
    putBE(b, claimed.value_or(static_cast<std::uint32_t>(slices.size())), 4);
    std::uint64_t offset = 4096;
    for (const auto& s : slices) {
        putBE(b, 0x0100000C, 4); // cpu type
        putBE(b, 0, 4);          // cpu subtype
        // Offset and size grow to 8 bytes in the wide form, which with the reserved field makes an
        // entry 32 bytes long instead of 20.
        putBE(b, offset, wideEntries ? 8 : 4);
        putBE(b, s.size(), wideEntries ? 8 : 4);
        // Written as a power of two: 2^12 = 4096, the spacing of the slices.
        putBE(b, 12, 4); // align
        if (wideEntries) {
            putBE(b, 0, 4); // reserved
        }
        offset += 4096;
    }
    for (std::size_t i = 0; i < slices.size(); ++i) {
        // Pads up to the offset already written in the table. This holds only while the table and
        // each slice fit in 4096 bytes; a longer one would be cut by the resize.
        b.resize(4096 * (i + 1), 0);
        b.insert(b.end(), slices[i].begin(), slices[i].end());
    }
    return b;
}

TEST(MachOUUIDTest, ReadsThinAndUniversalFiles) {
    const BuildId arm = uuid(0x10), intel = uuid(0x80);
    const Bytes thin = slice({otherCommand(), uuidCommand(arm)});
    const Bytes twoSlices = universal({slice({uuidCommand(arm)}), slice({uuidCommand(intel)})});
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<BuildId> expected;
    };
    // UUIDs come back in table order, not sorted, and a slice without one leaves no gap. Equal ids
    // are kept: sixteen copies of one slice give sixteen results.
    const std::vector<Case> cases = {
        {"thin 64-bit", thin, {arm}},
        {"thin 32-bit", slice({uuidCommand(intel)}, false), {intel}},
        {"universal in entry order", twoSlices, {arm, intel}},
        {"universal with 64-bit entries",
         universal({slice({uuidCommand(intel)}), slice({uuidCommand(arm)})}, true),
         {intel, arm}},
        {"universal slice without UUID skipped",
         universal({slice({otherCommand()}), slice({uuidCommand(intel)})}),
         {intel}},
        {"universal sixteen entries", universal(std::vector<Bytes>(16, thin)),
         std::vector<BuildId>(16, arm)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MachOUUID::uuids(c.bytes), c.expected);
    }
}

TEST(MachOUUIDTest, MalformedFilesYieldNothing) {
    const BuildId id = uuid(1);
    const Bytes thin = slice({uuidCommand(id)});
    Bytes bigEndianSlice = thin;
    // Turns only the magic number round; the remaining header fields stay little-endian.
    std::reverse(bigEndianSlice.begin(), bigEndianSlice.begin() + 4);
    Bytes truncatedTable = universal({thin, thin});
    // Keeps the 8-byte header, one full 20-byte entry and half of the second.
    truncatedTable.resize(8 + 20 + 10);
    Bytes noCommandsCounted = thin;
    // Byte 16 is the low byte of the command count, after four 4-byte fields, so 1 becomes 0 while
    // the command itself is still there.
    noCommandsCounted[16] = 0;
    Bytes slicePastTheEnd = universal({thin});
    // The first entry starts at byte 8 and its offset field 8 bytes later. Changing the second
    // byte of that big-endian number moves the slice more than a million bytes on, far past the
    // end of the file.
    slicePastTheEnd[8 + 8 + 1] = 0x10; // offset 0x00100000
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Several rows sit right at a limit. 17 table entries are refused where 16 are accepted above,
    // a command of size 4 is smaller than its own header, and an area of 16 + 20 bytes leaves 20
    // for a UUID command that needs 24.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"fewer than 8 bytes", Bytes(thin.begin(), thin.begin() + 7)},
        {"foreign magic", Bytes(64, 0x42)},
        {"big-endian Mach header", bigEndianSlice},
        {"load-command size 0", slice({uuidCommand(id)}, true, 0)},
        {"load-command size over 16 MiB", slice({uuidCommand(id)}, true, 0x1000000)},
        {"load commands truncated", Bytes(thin.begin(), thin.end() - 1)},
        {"no load commands counted", noCommandsCounted},
        {"command of size 4 ends the walk", slice({otherCommand(4), uuidCommand(id)})},
        {"UUID command past the area", slice({otherCommand(16), uuidCommand(id)}, true, 16 + 20)},
        {"universal claiming 0 entries", universal({thin}, false, 0)},
        {"universal claiming 17 entries", universal(std::vector<Bytes>(17, thin))},
        {"universal table truncated", truncatedTable},
        {"universal slice past the end", slicePastTheEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(MachOUUID::uuids(c.bytes).empty());
    }
}

TEST(MachOUUIDTest, ReaderMayReturnShortReads) {
    const Bytes thin = slice({otherCommand(), uuidCommand(uuid(7))});
    // A reader that never gives more than 8 bytes at once cannot supply the header.
    const ByteReader stingy = [&](std::uint64_t offset, std::size_t count) {
        // 8 bytes are enough for the magic number but not for the 32-byte header, so a short read
        // must count as a failure and not as a shorter header.
        return memoryReader(thin)(offset, std::min<std::size_t>(count, 8));
    };
    EXPECT_TRUE(MachOUUID::uuids(stingy).empty());
    // The same file with a full reader gives its UUID, which shows that the reader alone caused
    // the empty result.
    EXPECT_EQ(MachOUUID::sliceUUID(0, memoryReader(thin)), uuid(7));
}

TEST(MachOUUIDTest, EndianReaders) {
    const Bytes b{0x01, 0x02, 0x03, 0x04, 0x05};
    EXPECT_EQ(MachOUUID::bigEndianUInt32(b, 0), 0x01020304u);
    // Starts at index 1, so it reads 02 03 04 05 with the lowest byte first.
    EXPECT_EQ(MachOUUID::littleEndianUInt32(b, 1), 0x05040302u);
}

} // namespace
} // namespace skelvane
