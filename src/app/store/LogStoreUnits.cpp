#include "store/LogStore.h"

#include "debug/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace skelvane {

bool LogStore::isBusy(const LogStoreError& error) {
    const int primary = error.sqliteCode() & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool LogStore::isDamage(const LogStoreError& error) {
    const int primary = error.sqliteCode() & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void LogStore::pauseForLock() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

std::optional<LogStore::FileIdentity> LogStore::identityAtPath() const {
    struct stat info {};
    if (::stat(m_path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<LogStore::FileStamp> LogStore::stampAtPath() {
    struct stat info {};
    if (::stat(m_path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // The time alone misses a copy made within the clock's tick of the last change; the size
    // and the header rarely stay the same as well.
    return FileStamp{info.st_size, info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec,
                     m_db.fileHeader()};
}

namespace {

// A database's page size, from its header.
std::uint32_t pageSizeOf(const std::string& header) {
    const std::uint32_t size = std::uint32_t(static_cast<unsigned char>(header[16])) << 8 |
                               static_cast<unsigned char>(header[17]);
    return size == 1 ? 65536 : size;
}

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

} // namespace

void LogStore::noteFileStamp() {
    // After a commit: nothing may fail then. Without a stamp nothing is compared.
    const std::optional<FileStamp> before = std::exchange(m_stamp, std::nullopt);
    if (!m_identity) {
        return;
    }
    try {
        // In write-ahead mode only (header byte 18 is 2): with a rollback journal every commit
        // writes the file, and SQLite itself reads again what another program wrote there.
        if (std::optional<FileStamp> stamp = stampAtPath(); stamp && stamp->header[18] == 2) {
            m_stamp = std::move(stamp);
            notePages(before != m_stamp);
        }
    } catch (const LogStoreError& error) {
        m_stamp.reset();
        Log::debug([&] { return std::string("log store: ") + error.what(); });
    }
}

void LogStore::notePages(bool fileChanged) {
    const std::uint32_t pageSize = pageSizeOf(m_stamp->header);
    if (fileChanged) {
        m_filePages.clear();
        for (const std::uint32_t page : spreadOfPages(m_stamp->size / pageSize)) {
            m_filePages[page] =
                pageHash(m_db.readFile(std::int64_t(page - 1) * pageSize, pageSize));
        }
        // The committed images of the pages now noted, from the log's first frame.
        m_journalRead = {};
    }
    const WriteAheadLog::Frames frames = WriteAheadLog::readFrames(m_db, m_journalRead);
    if (frames.restarted) {
        // A write-ahead log begins anew only once every page of it went into the file.
        m_committedPages.clear();
    }
    for (const auto& [page, image] : frames.images) {
        if (m_filePages.contains(page)) {
            m_committedPages[page] = pageHash(m_db.readJournal(image, pageSize));
        }
    }
}

bool LogStore::writtenOver() {
    // Until the store's first change is noted there is nothing to compare with.
    if (m_writtenOver || !m_stamp || identityAtPath() != m_identity) {
        return m_writtenOver;
    }
    try {
        std::optional<FileStamp> now = stampAtPath();
        if (!now || *now == *m_stamp) {
            return false;
        }
        const std::vector<std::uint32_t> unexplained = pagesNotOfTheLog();
        if (unexplained.empty()) {
            Log::debug([&] {
                return "log store: " + m_path +
                       " was changed by another program and still holds the log";
            });
            m_stamp = std::move(now);
            notePages(true);
            return false;
        }
        // Another database on its own (a backup copied over it), or no database at all, is
        // something else; pages written over in a log whose first page is still its own are
        // damage, whose readable rows are the log's.
        bool sound = false;
        try {
            sound = SqliteDatabase::openImmutable(m_path).quickCheck() == "ok";
        } catch (const LogStoreError&) {
        }
        if (!sound && unexplained.front() != 1) {
            Log::debug([&] { return "log store: " + m_path + " was written over in part"; });
            m_damaged = true;
            return false;
        }
    } catch (const LogStoreError&) {
        return false; // a file that cannot be read fails the write itself
    }
    m_writtenOver = true;
    return true;
}

std::vector<std::uint32_t> LogStore::pagesNotOfTheLog() {
    const std::uint32_t pageSize = pageSizeOf(m_stamp->header);
    std::map<std::uint32_t, std::size_t> unexplained;
    for (const auto& [page, hash] : m_filePages) {
        const std::size_t found =
            pageHash(m_db.readFile(std::int64_t(page - 1) * pageSize, pageSize));
        if (const auto committed = m_committedPages.find(page);
            found != hash && (committed == m_committedPages.end() || committed->second != found)) {
            unexplained[page] = found;
        }
    }
    // Another program's commits that a checkpoint put in the file: their latest images.
    WriteAheadLog::Position start;
    std::map<std::uint32_t, std::int64_t> latest;
    if (!unexplained.empty()) {
        for (const auto& [page, image] : WriteAheadLog::readFrames(m_db, start).images) {
            if (unexplained.contains(page)) {
                latest[page] = image;
            }
        }
    }
    std::vector<std::uint32_t> pages;
    for (const auto& [page, hash] : unexplained) {
        const auto image = latest.find(page);
        if (image == latest.end() || pageHash(m_db.readJournal(image->second, pageSize)) != hash) {
            pages.push_back(page);
        }
    }
    return pages;
}

void LogStore::refuseChangedFile() {
    const bool damaged = m_damaged;
    if (m_identity && (writtenOver() || (m_damaged && !damaged))) {
        throw LogStoreError(LogStoreError::Kind::database,
                            "the log file " + m_path + " was written over by another program",
                            SQLITE_CORRUPT);
    }
}

void LogStore::retakeLock() {
    Log::debug(
        [&] { return "log store: " + m_path + ".lock was removed or replaced; taking it again"; });
    m_lock = LogFileLock(m_path + ".lock");
}

std::filesystem::path LogStore::lockFile() const {
    return m_path.empty() ? std::filesystem::path() : std::filesystem::path(m_path + ".lock");
}

void LogStore::keepLock() {
    std::lock_guard lock(m_mutex);
    if (!m_identity) {
        return;
    }
    // A write may have taken it again already.
    if (!m_lock.isAt(m_path + ".lock")) {
        retakeLock();
    }
    Log::debug([&] { return "log store: " + m_path + ".lock is held"; });
}

LogStore::Backlog LogStore::submit(LogWrites unit, bool waitForLock) {
    std::unique_lock lock(m_mutex);
    std::vector<std::int64_t> givenUp;
    std::vector<std::int64_t> unmarked;
    if (!unit.empty()) {
        m_waiting.push_back(std::move(unit));
    }
    if (m_waiting.size() > maxWaiting) {
        const std::size_t excess = m_waiting.size() - maxWaiting;
        for (std::size_t i = 0; i < excess; ++i) {
            m_waiting[i].addKeys(givenUp);
        }
        m_waiting.erase(m_waiting.begin(), m_waiting.begin() + static_cast<long>(excess));
        m_dropped += excess;
        Log::debug([&] {
            return "log store: the log took no rows for too long; gave up the oldest waiting "
                   "cycle's rows (" +
                   std::to_string(m_dropped) + " cycles given up in all)";
        });
    }
    std::string error;
    std::string errorInWords;
    bool damageMet = false;
    for (int attempt = 0;; ++attempt) {
        try {
            writeWaiting(unmarked);
            break;
        } catch (const LogStoreError& failure) {
            error = failure.what();
            errorInWords = failure.inWords();
            // The rows go to a mended log at once; once only, in case the new log fails too.
            if (isDamage(failure) && !std::exchange(damageMet, true)) {
                m_damaged = true;
                continue;
            }
            if (!waitForLock || !isBusy(failure) || attempt >= busyAttempts) {
                break;
            }
        } catch (const std::exception& failure) {
            error = failure.what();
            errorInWords = error;
            break;
        }
        lock.unlock();
        pauseForLock();
        lock.lock();
    }
    Backlog backlog{m_waiting.size(), m_dropped, {}, std::move(givenUp), std::move(unmarked), {}};
    if (!m_waiting.empty()) {
        backlog.error = std::move(error);
        backlog.errorInWords = std::move(errorInWords);
    }
    return backlog;
}

void LogStore::writeWaiting(std::vector<std::int64_t>& unmarked) {
    if (m_waiting.empty()) {
        return;
    }
    finishOpening(true);
    // Only a log kept on disk can be put anew at its path. One written over in place holds
    // another database's pages, which the write-ahead log's no longer match.
    if (m_identity) {
        if (const bool writtenOverHere = writtenOver();
            m_damaged || writtenOverHere || identityAtPath() != m_identity) {
            mendLog(writtenOverHere ? Mend::writtenOver : m_damaged ? Mend::damaged : Mend::gone);
        } else if (!m_lock.isAt(m_path + ".lock")) {
            retakeLock();
        }
    }
    // Everything waiting goes in one transaction: after a long wait, one commit (and one sync)
    // instead of one per cycle. Keys take their row ids only once that is committed.
    std::unordered_map<std::int64_t, SavedRow> written;
    std::vector<std::int64_t> missing;
    SqliteTransaction transaction(m_db, SqliteTransaction::Mode::write);
    for (const LogWrites& unit : m_waiting) {
        writeUnit(unit, written, missing);
    }
    transaction.commit();
    noteFileStamp();
    m_rowIDs.merge(written);
    unmarked = std::move(missing);
    m_waiting.clear();
}

void LogStore::writeUnit(const LogWrites& unit, std::unordered_map<std::int64_t, SavedRow>& written,
                         std::vector<std::int64_t>& unmarked) {
    const auto rowID = [&](std::int64_t key) -> std::optional<std::int64_t> {
        if (const auto found = written.find(key); found != written.end()) {
            return found->second.id;
        }
        if (const auto found = m_rowIDs.find(key); found != m_rowIDs.end()) {
            return found->second.id;
        }
        return std::nullopt;
    };
    if (unit.closeIncidentsLeftOpen) {
        if (const std::int64_t closed = closeIncidents(m_db); closed > 0) {
            Log::debug([&] {
                return "closed " + std::to_string(closed) +
                       " incidents left open by an earlier run";
            });
        }
    }
    for (const MonitorEvent& event : unit.events) {
        insertEvent(m_db, event);
    }
    for (const auto& row : unit.contexts) {
        written[row.key] = {"network_context", insertContext(m_db, row.context)};
    }
    for (const auto& row : unit.publicNetworks) {
        if (const auto id = rowID(row.key)) {
            updatePublicNetwork(m_db, *id, row.ip, row.provider);
        }
    }
    if (unit.sample) {
        insertSample(m_db, unit.sample->sample, unit.sample->state);
    }
    // A row whose inserting unit was given up is inserted by the next write of its key.
    for (const auto& row : unit.spans) {
        if (const auto id = rowID(row.key)) {
            updateSpan(m_db, *id, row.at);
        } else {
            written[row.key] = {"monitored_spans", insertSpan(m_db, row.at)};
        }
    }
    for (const auto& row : unit.incidents) {
        if (const auto id = rowID(row.key)) {
            updateIncident(m_db, *id, row.incident);
        } else {
            written[row.key] = {"incidents", insertIncident(m_db, row.incident)};
        }
    }
    for (const Blip& blip : unit.blips) {
        insertBlip(m_db, blip);
    }
    for (const StoredSpeedTest& test : unit.speedTests) {
        insertSpeedTest(m_db, test);
    }
    for (const auto& mark : unit.reportMarks) {
        if (!markIncident(m_db, mark.incidentID, mark.at, mark.note)) {
            unmarked.push_back(mark.incidentID);
        }
    }
}

} // namespace skelvane
