#include "store/LogAtPath.h"

#include "store/SqliteFileFormat.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace skelvane {
namespace {

// Page numbers spread over a file of `pages` pages, the first and the last among them: every
// page of a small file.
std::vector<std::uint32_t> spreadOfPages(std::int64_t pages) {
    constexpr std::int64_t spread = 64;
    std::vector<std::uint32_t> numbers;
    for (std::int64_t i = 0; i < std::min(pages, spread); ++i) {
        numbers.push_back(
            std::uint32_t(pages <= spread ? i + 1 : 1 + i * (pages - 1) / (spread - 1)));
    }
    return numbers;
}

std::size_t pageHash(const std::string& page) {
    return std::hash<std::string>{}(page);
}

// In write-ahead mode (header byte 18 is 2): with a rollback journal every commit writes the
// file, and SQLite itself reads again what another program wrote there.
bool writeAheadMode(const LogAtPath::Stamp& stamp) {
    return stamp.header.size() > 18 && stamp.header[18] == 2;
}

} // namespace

std::optional<LogAtPath::Identity> LogAtPath::identityAt(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return Identity{info.st_dev, info.st_ino};
}

void LogAtPath::forget() {
    m_stamp.reset();
    m_record.clear();
    m_pages.clear();
}

void LogAtPath::note(File& file) {
    std::optional<Stamp> stamp = file.stamp();
    if (!stamp || !writeAheadMode(*stamp)) {
        forget();
        return;
    }
    std::string record = file.checkpointRecord();
    if (m_stamp && *stamp == *m_stamp) {
        m_record = std::move(record); // the write-ahead log began anew: the file is as it was
    } else if (!m_stamp || record != m_record) {
        noteAll(file, std::move(*stamp), std::move(record));
    }
    // Otherwise the file changed without a checkpoint recorded (one under way, or a write
    // outside SQLite): the old note stays, and the next look decides.
}

void LogAtPath::noteAll(File& file, Stamp stamp, std::string record) {
    m_pages.clear();
    const std::uint32_t pageSize = SqliteFileFormat::pageSize(stamp.header);
    for (const std::uint32_t page : spreadOfPages(stamp.size / pageSize)) {
        m_pages[page] = pageHash(file.read(std::int64_t(page - 1) * pageSize, pageSize));
    }
    m_stamp = std::move(stamp);
    m_record = std::move(record);
}

bool LogAtPath::pagesChanged(File& file) {
    const std::uint32_t pageSize = SqliteFileFormat::pageSize(m_stamp->header);
    std::optional<std::map<std::uint32_t, std::string>> journal;
    for (const auto& [page, hash] : m_pages) {
        const std::string now = file.read(std::int64_t(page - 1) * pageSize, pageSize);
        if (pageHash(now) == hash) {
            continue;
        }
        if (!journal) {
            journal = file.journalPages();
        }
        if (const auto image = journal->find(page);
            image == journal->end() || image->second != now) {
            return true;
        }
    }
    return false;
}

LogAtPath::Verdict LogAtPath::look(File& file) {
    if (!m_stamp) {
        return Verdict::theLog; // nothing to compare with until the store's first change
    }
    std::optional<Stamp> now = file.stamp();
    if (!now || *now == *m_stamp) {
        return Verdict::theLog; // a file gone is the store's identity check's to find
    }
    if (file.checkpointUnderWay()) {
        return Verdict::undecided;
    }
    if (std::string record = file.checkpointRecord(); record != m_record) {
        // A checkpoint wrote the file: what SQLite put there is the log.
        noteAll(file, std::move(*now), std::move(record));
        return Verdict::theLog;
    }
    if (!pagesChanged(file)) {
        // Touched, or rewritten with the same bytes (a sync tool).
        noteAll(file, std::move(*now), m_record);
        return Verdict::theLog;
    }
    // A checkpoint that began since the look started may have written what was read: no
    // verdict that moves the log is given on it.
    if (file.checkpointUnderWay() || file.checkpointRecord() != m_record) {
        return Verdict::undecided;
    }
    if (file.soundOnItsOwn()) {
        return Verdict::putInPlace;
    }
    return SqliteFileFormat::isDatabaseHeader(now->header) ? Verdict::damaged : Verdict::notALog;
}

} // namespace skelvane
