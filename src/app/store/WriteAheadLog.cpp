/*
 * Reads a write-ahead log through the connection in two ways, both starting from a header that
 * readHeader has verified. readFrames goes on from the caller's Position and reads frame headers
 * only, matching salts. committedPages loads the whole log, carries the checksum on from the
 * header through each frame, and moves pages into its result only when a commit frame is reached.
 */
#include "store/WriteAheadLog.h"

#include <array>
#include <cstring>
#include <optional>

namespace skelvane::WriteAheadLog {
namespace {

constexpr std::size_t headerBytes = 32;
constexpr std::size_t frameHeaderBytes = 24;
// The two magics differ in their last bit, which tells the byte order of the words being summed.
// The stored fields, checksums included, are big-endian either way.
constexpr std::uint32_t magicLittleEndianSums = 0x377f0682;
constexpr std::uint32_t magicBigEndianSums = 0x377f0683;

std::uint32_t bigEndian32(const char* bytes) {
    // Plain char may be signed, and a byte from 0x80 up would then spread its sign over the higher
    // bits.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 |
           std::uint32_t(b[3]);
}

std::uint32_t littleEndian32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[1]) << 8 |
           std::uint32_t(b[0]);
}

struct Header {
    std::uint32_t pageSize = 0;
    bool bigEndianSums = false;
    std::string salts;
    std::array<std::uint32_t, 2> sums{};
};

// SQLite's running checksum over `bytes` (a multiple of 8 of them), from `sums` on.
void addSums(std::array<std::uint32_t, 2>& sums, const char* bytes, std::size_t size,
             bool bigEndianSums) {
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const auto word = [&](std::size_t at) {
            return bigEndianSums ? bigEndian32(bytes + at) : littleEndian32(bytes + at);
        };
        // The second sum uses the first one as just updated, so the order matters. From {0, 0},
        // the words 1 and 2 give {1, 3}, and then 3 and 4 give {7, 14}. Overflow wraps modulo
        // 2^32, as the format expects.
        sums[0] += word(i) + sums[1];
        sums[1] += word(i + 4) + sums[0];
    }
}

// The log's header, when it has a sound one.
std::optional<Header> readHeader(SqliteDatabase& db) {
    const std::string bytes = db.readJournal(0, headerBytes);
    if (bytes.size() < headerBytes) {
        return std::nullopt;
    }
    const std::uint32_t magic = bigEndian32(bytes.data());
    if (magic != magicLittleEndianSums && magic != magicBigEndianSums) {
        return std::nullopt;
    }
    Header header;
    header.pageSize = bigEndian32(bytes.data() + 8);
    header.bigEndianSums = magic == magicBigEndianSums;
    header.salts = bytes.substr(16, 8);
    // Only the first 24 bytes are summed; the last 8 hold the stored result. The sums stay in the
    // header because the first frame's checksum continues from them.
    addSums(header.sums, bytes.data(), 24, header.bigEndianSums);
    // The page size must be a power of two from 512 to 65536: 4096 & 4095 is 0, while 1000 & 999
    // is 992 and is refused.
    if (header.sums[0] != bigEndian32(bytes.data() + 24) ||
        header.sums[1] != bigEndian32(bytes.data() + 28) || header.pageSize < 512 ||
        header.pageSize > 65536 || (header.pageSize & (header.pageSize - 1)) != 0) {
        return std::nullopt;
    }
    return header;
}

} // namespace

Frames readFrames(SqliteDatabase& db, Position& at) {
    Frames frames;
    const std::optional<Header> header = readHeader(db);
    // A default Position has empty salts, which match no header, so a first reading counts as
    // restarted too.
    frames.restarted = !header || header->salts != at.salts;
    if (!header) {
        at = Position{};
        return frames;
    }
    if (frames.restarted) {
        at = Position{header->salts, std::int64_t(headerBytes)};
    }
    const std::int64_t size = db.journalSize();
    const std::int64_t frameBytes = frameHeaderBytes + header->pageSize;
    // With pages of 4096 bytes a frame takes 4120, so frames start at 32, 4152 and so on. An
    // incomplete frame at the end is not passed over: `at` stays on it for the next call.
    for (; at.offset + frameBytes <= size; at.offset += frameBytes) {
        const std::string frame = db.readJournal(at.offset, frameHeaderBytes);
        // The end of this generation's frames: what follows is an earlier one's.
        if (frame.size() < frameHeaderBytes || frame.compare(8, 8, header->salts) != 0) {
            break;
        }
        frames.images.emplace_back(bigEndian32(frame.data()),
                                   at.offset + std::int64_t(frameHeaderBytes));
    }
    return frames;
}

Pages committedPages(SqliteDatabase& db) {
    Pages pages;
    const std::optional<Header> header = readHeader(db);
    if (!header) {
        return pages;
    }
    const std::string log = db.readJournal(0, std::size_t(db.journalSize()));
    const std::size_t frameBytes = frameHeaderBytes + header->pageSize;
    std::array<std::uint32_t, 2> sums = header->sums;
    std::map<std::uint32_t, std::string> uncommitted;
    for (std::size_t at = headerBytes; at + frameBytes <= log.size(); at += frameBytes) {
        const char* frame = log.data() + at;
        const std::uint32_t page = bigEndian32(frame);
        // Pages are numbered from 1, so a zero cannot begin a real frame.
        if (page == 0 || std::memcmp(frame + 8, header->salts.data(), 8) != 0) {
            break;
        }
        // The checksum covers the frame header's first 8 bytes and the page image, not the salts
        // or the stored sums. Each frame's sums build on the one before, so nothing after a
        // mismatch can be verified.
        addSums(sums, frame, 8, header->bigEndianSums);
        addSums(sums, frame + frameHeaderBytes, header->pageSize, header->bigEndianSums);
        if (sums[0] != bigEndian32(frame + 16) || sums[1] != bigEndian32(frame + 20)) {
            break;
        }
        uncommitted[page].assign(frame + frameHeaderBytes, header->pageSize);
        // A commit frame carries the database's size in pages after that commit.
        if (const std::uint32_t databasePages = bigEndian32(frame + 4); databasePages != 0) {
            // merge takes over only the pages this transaction did not write, so newer images win:
            // {2: new} merged with {1: a, 2: old} gives {1: a, 2: new}.
            uncommitted.merge(pages.latest);
            pages.latest = std::move(uncommitted);
            // A moved-from map has no specified content, so it is emptied before the next
            // transaction's frames.
            uncommitted.clear();
            // Pages past the end of the database are no longer part of it.
            pages.latest.erase(pages.latest.upper_bound(databasePages), pages.latest.end());
        }
    }
    // Frames after the last commit are still in `uncommitted` and are dropped with it.
    return pages;
}

} // namespace skelvane::WriteAheadLog
