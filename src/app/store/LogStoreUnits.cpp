/*
 * Queues the rows of each monitoring cycle and writes them to the log, keeping them in memory
 * while it cannot take them. submit adds a unit to the queue and calls writeWaiting, which
 * finishes a pending open, checks that the file at the path is still this log, and then writes the
 * whole queue in one transaction. The kind of error decides what follows: a busy log may be tried
 * again after a pause, a damaged one is mended, and otherwise the queue waits for the next submit.
 * After each commit the file's state is noted, and writtenOver compares it before the next write.
 */
#include "store/LogStore.h"

#include "debug/Log.h"
#include "store/SqliteFileFormat.h"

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

// SQLite's extended codes keep the primary one in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY. Comparing whole codes would miss such variants.
bool LogStore::isBusy(const LogStoreError& error) {
    const int primary = error.sqliteCode() & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Covers both a database with broken pages and a file that is no database at all; submit and
// finishOpening answer either by mending the log.
bool LogStore::isDamage(const LogStoreError& error) {
    const int primary = error.sqliteCode() & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Sleeps on the calling thread, so submit lets go of m_mutex around it.
void LogStore::pauseForLock() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Looks at the path afresh on each call; a result that differs from m_identity means the file this
// store opened is no longer the one there.
std::optional<LogStore::FileIdentity> LogStore::identityAtPath() const {
    return LogAtPath::identityAt(m_path);
}

namespace {

// The open log's file as SQLite's own handles of it show it: opening it again would drop
// SQLite's locks on it.
class FileThroughSqlite final : public LogAtPath::File {
public:
    // Keeps references only, so the path and the database must outlive it; it is made as a local
    // for a single note or look.
    FileThroughSqlite(const std::string& path, SqliteDatabase& db) : m_path(path), m_db(db) {}

    std::optional<LogAtPath::Stamp> stamp() override {
        // stat goes by the path and opens nothing, so SQLite's locks stay in place.
        struct stat info {};
        if (::stat(m_path.c_str(), &info) != 0) {
            return std::nullopt;
        }
        return LogAtPath::Stamp{info.st_size,
                                info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec,
                                m_db.fileHeader()};
    }
    std::string checkpointRecord() override { return m_db.checkpointRecord(); }
    bool checkpointUnderWay() override { return m_db.checkpointUnderWay(); }
    std::string read(std::int64_t offset, std::size_t size) override {
        return m_db.readFile(offset, size);
    }
    std::map<std::uint32_t, std::string> journalPages() override {
        return SqliteFileFormat::committedPages(
            m_db.readJournal(0, std::size_t(m_db.journalSize())));
    }
    // Opening can throw as well as the check; either way the answer is that the file is not sound.
    bool soundOnItsOwn() override {
        try {
            return SqliteDatabase::openImmutable(m_path).quickCheck() == "ok";
        } catch (const LogStoreError&) {
            return false;
        }
    }

private:
    const std::string& m_path;
    SqliteDatabase& m_db;
};

} // namespace

void LogStore::noteFileStamp() {
    // After a commit: nothing may fail then. Without a note nothing is compared.
    if (!m_identity) {
        m_atPath.forget();
        return;
    }
    try {
        FileThroughSqlite file(m_path, m_db);
        m_atPath.note(file);
    } catch (const LogStoreError& error) {
        // The rows are committed but still in m_waiting at this point. If this error went on to
        // submit, they would stay queued and be written a second time.
        m_atPath.forget();
        Log::debug([&] { return std::string("log store: ") + error.what(); });
    }
}

// True once the file is found written over, and from then on without looking again while
// m_writtenOver stays set. A different file at the path gives false here, as callers find that by
// comparing identities. Damage is not in the result either: it is left in m_damaged, to be read
// after the call.
bool LogStore::writtenOver() {
    if (m_writtenOver || !m_identity || identityAtPath() != m_identity) {
        return m_writtenOver;
    }
    LogAtPath::Verdict verdict = LogAtPath::Verdict::theLog;
    try {
        FileThroughSqlite file(m_path, m_db);
        verdict = m_atPath.look(file);
    } catch (const LogStoreError&) {
        return false; // a file that cannot be read fails the write itself
    }
    switch (verdict) {
    case LogAtPath::Verdict::theLog:
        return false;
    // Thrown with SQLITE_BUSY so that submit treats it as a held lock: the queue is kept, and the
    // write is tried again if the caller chose to wait.
    case LogAtPath::Verdict::undecided:
        // The units wait until the checkpoint is recorded.
        throw LogStoreError(LogStoreError::Kind::database,
                            "another program is checkpointing the log " + m_path, SQLITE_BUSY);
    case LogAtPath::Verdict::damaged:
        Log::debug([&] { return "log store: " + m_path + " was written over in part"; });
        m_damaged = true;
        return false;
    case LogAtPath::Verdict::putInPlace:
    case LogAtPath::Verdict::notALog:
        break;
    }
    Log::debug([&] {
        return "log store: " + m_path + " was written over by another program outside SQLite";
    });
    m_writtenOver = true;
    return true;
}

void LogStore::refuseChangedFile() {
    // Remembered first because writtenOver may set m_damaged. Only damage found by this very call
    // is refused here; damage known before does not throw.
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
    // The new lock is made before the old one is replaced, so if taking it throws, m_lock stays as
    // it was.
    m_lock = LogFileLock(m_path + ".lock");
}

std::filesystem::path LogStore::lockFile() const {
    return m_path.empty() ? std::filesystem::path() : std::filesystem::path(m_path + ".lock");
}

// A log without an identity, such as one in memory, has no lock file to keep.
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

// An empty unit adds nothing but still tries to write what is waiting. Failures are not thrown for
// std::exception types; they come back in the Backlog, with the keys of units given up and the
// incidents that could not be marked.
LogStore::Backlog LogStore::submit(LogWrites unit, bool waitForLock) {
    std::unique_lock lock(m_mutex);
    std::vector<std::int64_t> givenUp;
    std::vector<std::int64_t> unmarked;
    if (!unit.empty()) {
        m_waiting.push_back(std::move(unit));
    }
    // The limit is applied before the write is tried. With two units too many, the two oldest are
    // dropped, and their keys are gathered first so that the caller can learn which rows were
    // lost.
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
    // Attempts count from 0 and the last one does not pause: were busyAttempts 3, a log that stays
    // busy would be tried four times. The repeat after damage uses up one attempt as well.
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
        // Other threads can use the store during the pause. One of them may add to the queue or
        // write it out, which is why the next attempt starts from m_waiting as it then is.
        lock.unlock();
        pauseForLock();
        lock.lock();
    }
    Backlog backlog{m_waiting.size(), m_dropped, {}, std::move(givenUp), std::move(unmarked), {}};
    // An earlier attempt may have left an error although a later one succeeded; it is reported
    // only while rows are still waiting.
    if (!m_waiting.empty()) {
        backlog.error = std::move(error);
        backlog.errorInWords = std::move(errorInWords);
    }
    return backlog;
}

// Throws on failure. Until the commit, the queue, m_rowIDs and `unmarked` stay untouched, so the
// same call can simply be made again.
void LogStore::writeWaiting(std::vector<std::int64_t>& unmarked) {
    if (m_waiting.empty()) {
        return;
    }
    // Returns at once when the log is already open. Otherwise it must come before the checks
    // below, which rely on the opened file; `true` lets it mend a damaged log instead of refusing
    // it.
    finishOpening(true);
    // Only a log kept on disk can be put anew at its path. One written over in place holds
    // another database's pages, which the write-ahead log's no longer match.
    if (m_identity) {
        // writtenOver is called first because it may set m_damaged, which the condition reads
        // next. If several apply, being written over counts before damage, and damage before a
        // missing or replaced file.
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
    // merge moves in only keys that m_rowIDs lacks. Spans and incidents enter `written` only when
    // neither map has their key.
    m_rowIDs.merge(written);
    unmarked = std::move(missing);
    m_waiting.clear();
}

// The order matters within a unit: contexts go in before the public networks that update them, and
// incidents left open are closed before this unit's own are inserted, which would otherwise be
// closed too.
void LogStore::writeUnit(const LogWrites& unit, std::unordered_map<std::int64_t, SavedRow>& written,
                         std::vector<std::int64_t>& unmarked) {
    // Rows of the transaction under way are searched before committed ones. If one waiting unit
    // inserts key 7 as row 41, the next unit with key 7 updates row 41 instead of adding a second
    // row.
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
    // An update whose context row is unknown is skipped: it carries only the address and provider,
    // too little to insert a row from.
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
    // Marks name incidents by their row id in the log, not by key. One that cannot be marked is
    // noted for the caller and does not stop the rest.
    for (const auto& mark : unit.reportMarks) {
        if (!markIncident(m_db, mark.incidentID, mark.at, mark.note)) {
            unmarked.push_back(mark.incidentID);
        }
    }
}

} // namespace skelvane
