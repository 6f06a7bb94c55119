/*
 * Decodes raw bytes of SQLite's on-disk formats without calling the SQLite library, in two
 * independent parts that keep no state between calls. One turns the image of a single table leaf
 * page into rows, asking the caller for overflow pages when a row is too long for its page. The
 * other replays a write-ahead log from its first frame and yields the newest committed image of
 * each page found there. Bytes that fail a check produce no error: the row is left out, or the
 * replay ends with what was committed before.
 */
#include "store/SqliteFileFormat.h"

#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <set>

namespace skelvane::SqliteFileFormat {

// The caller must supply at least `size` bytes, as nothing is checked here.
std::uint64_t bigEndian(std::string_view bytes, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    }
    return value;
}

std::uint32_t pageSize(std::string_view header) {
    const auto size = std::uint32_t(bigEndian(header.substr(16), 2));
    // Two bytes cannot hold 65536, so the format stores 1 for it.
    return size == 1 ? 65536 : size;
}

bool isDatabaseHeader(std::string_view header) {
    // The explicit length keeps the closing zero byte in the comparison; a plain literal would end
    // before it.
    return header.starts_with(std::string_view("SQLite format 3\0", 16));
}

namespace {

constexpr unsigned char tableLeaf = 0x0d;

// Bytes read from the front, each read checked against the end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    // Seven bits a byte, highest first, while the top bit is set; a ninth byte gives all its eight
    // bits, 64 in total. 0x81 0x00 is 1 << 7 | 0 = 128.
    std::optional<std::uint64_t> varint() {
        std::uint64_t value = 0;
        for (int i = 0; i < 9; ++i) {
            if (m_at >= m_bytes.size()) {
                return std::nullopt;
            }
            const auto byte = static_cast<unsigned char>(m_bytes[m_at++]);
            if (i == 8) {
                return value << 8 | byte;
            }
            value = value << 7 | (byte & 0x7f);
            if ((byte & 0x80) == 0) {
                return value;
            }
        }
        return value;
    }
    // A big-endian number of `size` bytes.
    std::optional<std::uint64_t> number(std::size_t size) {
        if (m_bytes.size() - m_at < size) {
            return std::nullopt;
        }
        const std::uint64_t value = bigEndian(m_bytes.substr(m_at), size);
        m_at += size;
        return value;
    }
    std::optional<std::string_view> bytes(std::size_t size) {
        // Subtracting cannot wrap, since m_at never passes the end, whereas m_at + size could
        // overflow with a huge size from a damaged record.
        if (m_bytes.size() - m_at < size) {
            return std::nullopt;
        }
        const std::string_view taken = m_bytes.substr(m_at, size);
        m_at += size;
        return taken;
    }
    std::size_t at() const { return m_at; }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

// A signed integer of `size` bytes, as the record format stores it.
std::int64_t signExtended(std::uint64_t value, std::size_t size) {
    // Moves the number's top bit up to bit 63, so that the shift back copies the sign: 0xfe in one
    // byte shifts by 56 and gives -2. A size of 0 would shift by 64, which is undefined; record()
    // handles that type separately.
    const int unused = int(64 - 8 * size);
    return static_cast<std::int64_t>(value << unused) >> unused;
}

// The header is its own size followed by one type per column; the values follow in the same order.
// 03 01 0f 05 78 has a three-byte header with types 1 and 15, giving the integer 5 and the text
// "x".
std::optional<std::vector<Value>> record(std::string_view payload) {
    Reader header(payload);
    const std::optional<std::uint64_t> headerSize = header.varint();
    if (!headerSize || *headerSize > payload.size()) {
        return std::nullopt;
    }
    std::vector<std::uint64_t> types;
    while (header.at() < *headerSize) {
        const std::optional<std::uint64_t> type = header.varint();
        // Types 10 and 11 are reserved; let through, they would make type - 12 below wrap round.
        if (!type || *type == 10 || *type == 11) {
            return std::nullopt;
        }
        types.push_back(*type);
    }
    Reader body(payload.substr(*headerSize));
    std::vector<Value> values;
    for (const std::uint64_t type : types) {
        static constexpr std::size_t integerSizes[] = {0, 1, 2, 3, 4, 6, 8};
        if (type == 0) {
            values.emplace_back();
        } else if (type <= 6) {
            const std::optional<std::uint64_t> n = body.number(integerSizes[type]);
            if (!n) {
                return std::nullopt;
            }
            values.emplace_back(signExtended(*n, integerSizes[type]));
        } else if (type == 7) {
            const std::optional<std::uint64_t> n = body.number(8);
            if (!n) {
                return std::nullopt;
            }
            values.emplace_back(std::bit_cast<double>(*n));
        } else if (type == 8 || type == 9) {
            // These types are the constants 0 and 1 themselves and take no bytes from the body.
            values.emplace_back(std::int64_t(type - 8));
        } else {
            // Even types are blobs and odd ones text; both become a std::string. Types 16 and 17
            // are both two bytes long.
            const std::optional<std::string_view> data = body.bytes((type - 12) / 2);
            if (!data) {
                return std::nullopt;
            }
            values.emplace_back(std::string(*data));
        }
    }
    return values;
}

} // namespace

// Rows come in the order of the page's cell pointers. A string returned by pageAt must stay valid
// until the next call of it.
std::vector<Row> leafRows(const std::string& page, std::uint32_t number,
                          const std::function<const std::string*(std::uint32_t)>& pageAt) {
    std::vector<Row> rows;
    // Page 1 begins with the database's header.
    const std::size_t top = number == 1 ? 100 : 0;
    const std::size_t usable = page.size();
    if (usable < 512 || page.size() < top + 8 ||
        static_cast<unsigned char>(page[top]) != tableLeaf) {
        return rows;
    }
    Reader pageHeader(std::string_view(page).substr(top + 3));
    const std::size_t cells = pageHeader.number(2).value_or(0);
    // The largest payload kept whole on the page, and the least kept there when it spills.
    const std::size_t maxLocal = usable - 35;
    const std::size_t minLocal = (usable - 12) * 32 / 255 - 23;
    for (std::size_t cell = 0; cell < cells; ++cell) {
        // A damaged cell count can point past the page, where substr would throw; clamped, the
        // reader is empty and the cell is skipped.
        Reader pointer(std::string_view(page).substr(std::min(page.size(), top + 8 + 2 * cell)));
        const std::optional<std::uint64_t> offset = pointer.number(2);
        if (!offset || *offset >= page.size()) {
            continue;
        }
        Reader cellBytes(std::string_view(page).substr(*offset));
        const std::optional<std::uint64_t> size = cellBytes.varint();
        const std::optional<std::uint64_t> rowid = cellBytes.varint();
        if (!size || !rowid || *size > 1'000'000'000) {
            continue;
        }
        std::size_t local = *size;
        if (*size > maxLocal) {
            // Chosen so that the overflow pages are filled if possible. With 4096-byte pages
            // minLocal is 489 and maxLocal 4061: a payload of 5000 keeps 489 + 4511 % 4092 = 908
            // bytes here and fills one overflow page with 4092. For 4100 the sum is 4100, too
            // large, so 489 stay.
            const std::size_t spill = minLocal + (*size - minLocal) % (usable - 4);
            local = spill <= maxLocal ? spill : minLocal;
        }
        const std::optional<std::string_view> onPage = cellBytes.bytes(local);
        if (!onPage) {
            continue;
        }
        std::string payload(*onPage);
        if (local < *size) {
            // The rest, in a chain of overflow pages: each starts with the next one's number.
            std::optional<std::uint64_t> next = cellBytes.number(4);
            std::set<std::uint64_t> seen;
            // A page number met twice ends the walk, so a chain that loops cannot pass repeated
            // bytes off as the rest of the payload.
            while (next && *next != 0 && payload.size() < *size && seen.insert(*next).second) {
                const std::string* overflow = pageAt(std::uint32_t(*next));
                if (!overflow || overflow->size() != usable) {
                    break;
                }
                Reader chain(*overflow);
                next = chain.number(4);
                payload +=
                    overflow->substr(4, std::min<std::size_t>(usable - 4, *size - payload.size()));
            }
            if (payload.size() < *size) {
                continue;
            }
        }
        if (std::optional<std::vector<Value>> values = record(payload)) {
            // The rowid is kept beside the values because SQLite stores an INTEGER PRIMARY KEY
            // column as null in the record itself.
            rows.push_back(Row{static_cast<std::int64_t>(*rowid), std::move(*values)});
        }
    }
    return rows;
}

namespace {

constexpr std::size_t journalHeaderBytes = 32;
constexpr std::size_t frameHeaderBytes = 24;
constexpr std::uint32_t magicLittleEndianSums = 0x377f0682;
constexpr std::uint32_t magicBigEndianSums = 0x377f0683;

std::uint32_t word(const char* bytes, bool bigEndianSums) {
    const auto value = std::uint32_t(bigEndian(std::string_view(bytes, 4), 4));
    // Swapping the big-endian value gives the little-endian reading on any host: 01 00 00 00
    // becomes 1.
    return bigEndianSums ? value : __builtin_bswap32(value);
}

// SQLite's running checksum over `bytes` (a multiple of 8 of them), from `sums` on.
void addSums(std::array<std::uint32_t, 2>& sums, const char* bytes, std::size_t size,
             bool bigEndianSums) {
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        // The second sum uses the first one already updated, so the order matters. Both wrap
        // modulo 2^32 by design.
        sums[0] += word(bytes + i, bigEndianSums) + sums[1];
        sums[1] += word(bytes + i + 4, bigEndianSums) + sums[0];
    }
}

} // namespace

std::map<std::uint32_t, std::string> committedPages(std::string_view journal) {
    std::map<std::uint32_t, std::string> latest;
    if (journal.size() < journalHeaderBytes) {
        return latest;
    }
    const auto number = [&](std::size_t at) {
        return std::uint32_t(bigEndian(journal.substr(at), 4));
    };
    const std::uint32_t magic = number(0);
    if (magic != magicLittleEndianSums && magic != magicBigEndianSums) {
        return latest;
    }
    const bool bigEndianSums = magic == magicBigEndianSums;
    const std::uint32_t pageBytes = number(8);
    const std::string_view salts = journal.substr(16, 8);
    std::array<std::uint32_t, 2> sums{};
    // The sums run on from the header through each frame, so frames have to be checked in order
    // with none left out.
    addSums(sums, journal.data(), 24, bigEndianSums);
    if (sums[0] != number(24) || sums[1] != number(28) || pageBytes < 512 || pageBytes > 65536 ||
        (pageBytes & (pageBytes - 1)) != 0) {
        return latest;
    }
    const std::size_t frameBytes = frameHeaderBytes + pageBytes;
    std::map<std::uint32_t, std::string> uncommitted;
    // An incomplete frame at the end is not read.
    for (std::size_t at = journalHeaderBytes; at + frameBytes <= journal.size(); at += frameBytes) {
        const char* frame = journal.data() + at;
        const std::uint32_t page = number(at);
        // Other salts mark a frame left from an earlier use of the log; nothing after it belongs
        // to this one.
        if (page == 0 || journal.substr(at + 8, 8) != salts) {
            break;
        }
        // Of the frame's header just the page number and database size are summed, not the salts
        // or the sums themselves.
        addSums(sums, frame, 8, bigEndianSums);
        addSums(sums, frame + frameHeaderBytes, pageBytes, bigEndianSums);
        if (sums[0] != number(at + 16) || sums[1] != number(at + 20)) {
            break;
        }
        uncommitted[page].assign(frame + frameHeaderBytes, pageBytes);
        // A commit frame carries the database's size in pages after that commit.
        if (const std::uint32_t databasePages = number(at + 4); databasePages != 0) {
            // merge adds only pages that the new commit lacks, so its images win: {2: new} merged
            // with {1: old, 2: old} gives {1: old, 2: new}. Merging the other way would keep the
            // stale page 2.
            uncommitted.merge(latest);
            latest = std::move(uncommitted);
            uncommitted.clear();
            // Pages past the end of the database are no longer part of it.
            latest.erase(latest.upper_bound(databasePages), latest.end());
        }
    }
    // Frames after the last commit are still in `uncommitted` and are dropped with it.
    return latest;
}

} // namespace skelvane::SqliteFileFormat
