#include "store/LogStore.h"

#include "debug/Log.h"

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace skelvane {
namespace {

LogStoreError openFailure(const std::string& path, const LogStoreError& error) {
    return LogStoreError(LogStoreError::Kind::open,
                         "could not open the log database " + path + ": " + error.what(),
                         error.sqliteCode());
}

} // namespace

LogStore::LogStore(const std::filesystem::path& path, Unopened)
    : m_db(SqliteDatabase::openFileUnread(path.string())), m_path(path.string()) {
    // The file SQLite just opened: one put at the path before the open finishes is another's.
    m_identity = identityAtPath();
    m_opening = true;
}

LogStore::LogStore(const std::filesystem::path& path) : LogStore(path, Unopened{}) {
    m_db.setBusyTimeout(busyTimeoutMs);
    try {
        readSchema();
        // Locked once SQLite took the file for a database, so that a path that is no log leaves
        // no lock file; before anything is written.
        m_lock = LogFileLock(path.string() + ".lock");
        finishOpening(false);
    } catch (const LogStoreError& error) {
        if (error.kind() == LogStoreError::Kind::locked) {
            throw;
        }
        // Left as it was: a damaged log's write-ahead log is kept with it, not checkpointed
        // into it.
        m_db.leaveFilesOnClose();
        throw openFailure(m_path, error);
    }
}

std::unique_ptr<LogStore> LogStore::unopened() {
    // A bare connection in memory, never used: it only stands where the log's will.
    std::unique_ptr<LogStore> store(new LogStore(SqliteDatabase::openInMemory(), Reading{}));
    store->m_opening = true;
    return store;
}

std::string LogStore::openLater(const std::function<std::filesystem::path()>& where) {
    std::lock_guard lock(m_mutex);
    try {
        return openKeepingDamagedAt(where());
    } catch (...) {
        // As a launch that could not open its log always did: the run is kept in memory.
        m_db = SqliteDatabase::openInMemory();
        configure(m_db, false);
        m_path.clear();
        m_identity.reset();
        m_lock = LogFileLock();
        openingDone();
        throw;
    }
}

void LogStore::openAtLaunch(const std::filesystem::path& path) {
    m_path = path.string();
    m_db = SqliteDatabase::openFileUnread(m_path);
    // The file SQLite just opened: one put at the path before the open finishes is another's.
    m_identity = identityAtPath();
    m_opening = true;
    // Without a busy timeout: a log another program holds is read later, on the thread that
    // writes.
    try {
        readSchema();
    } catch (const LogStoreError& error) {
        if (!isBusy(error)) {
            // Let go of at once, as it was, before anything keeps it aside.
            m_db.leaveFilesOnClose();
            m_db = SqliteDatabase::openInMemory();
            throw openFailure(m_path, error);
        }
    }
    m_lock = LogFileLock(path.string() + ".lock");
}

void LogStore::readSchema() {
    try {
        m_db.queryText("SELECT count(*) FROM sqlite_master");
    } catch (const LogStoreError& error) {
        // SQLite calls a schema it cannot parse (a newer SQLite's syntax in a view, say) corrupt
        // too, though every page may be sound: such a log is refused as it is, never moved aside
        // as damaged.
        if ((error.sqliteCode() & 0xff) == SQLITE_CORRUPT &&
            std::string_view(error.what()).find("malformed database schema") !=
                std::string_view::npos) {
            Log::debug([&] { return std::string("log store: ") + error.what(); });
            throw LogStoreError(LogStoreError::Kind::open,
                                "its format is newer than this program's; read it with the "
                                "Skelvane that wrote it");
        }
        throw;
    }
    m_schemaRead = true;
}

void LogStore::finishOpening(bool mendDamage) {
    if (!m_opening) {
        return;
    }
    if (!m_schemaRead) {
        try {
            readSchema();
        } catch (const LogStoreError& error) {
            if (!mendDamage) {
                throw;
            }
            if (isDamage(error)) {
                // No database at all, found once another program let go of it: as at launch.
                keepUnreadableLog(error);
            } else {
                if (error.kind() == LogStoreError::Kind::open && m_logRefused &&
                    !std::exchange(m_refusalToldOf, true)) {
                    m_logRefused();
                }
                throw;
            }
        }
    }
    if (!m_checked) {
        std::string check;
        try {
            check = m_db.quickCheck();
        } catch (const LogStoreError& error) {
            if (!isDamage(error)) {
                throw;
            }
            check = error.what();
        }
        if (check != "ok" && !mendDamage) {
            throw LogStoreError(LogStoreError::Kind::open, "it fails its check: " + check,
                                SQLITE_CORRUPT);
        }
        m_checked = true;
        m_failedCheck = check != "ok";
        if (m_failedCheck) {
            Log::debug([&] { return "log store: " + m_path + " fails its check: " + check; });
        }
    }
    if (m_failedCheck) {
        // Its readable rows go to a new log, set up as any, and the file is kept aside.
        mendLog(Mend::damaged);
    } else {
        configure(m_db, true);
        // Reads go to the file this store opened only; another put at the path meanwhile is
        // dealt with by the next write, which mends the log and opens them there.
        if (identityAtPath() == m_identity) {
            std::lock_guard readLock(m_readMutex);
            reopenReader();
        }
    }
    openingDone();
}

void LogStore::openingDone() {
    {
        std::lock_guard opening(m_openingMutex);
        m_opening = false;
    }
    m_opened.notify_all();
}

bool LogStore::waitUntilOpen(std::chrono::milliseconds limit) const {
    std::unique_lock opening(m_openingMutex);
    return m_opened.wait_for(opening, limit, [this] { return !m_opening; });
}

} // namespace skelvane
