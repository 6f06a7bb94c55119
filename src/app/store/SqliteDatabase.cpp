#include "store/SqliteDatabase.h"

#include "store/LogStoreError.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <utility>

namespace skelvane {

namespace {

// "file:" + the path with the characters that a URI gives a meaning escaped + "?immutable=1".
std::string immutableURI(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '%' || c == '?' || c == '#' || byte < 0x21 || byte >= 0x7f) {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// Where SQLite's work on this thread marks its progress, if anywhere (see markProgressIn).
thread_local std::atomic<std::chrono::steady_clock::rep>* t_lastStep = nullptr;

// Steps of a statement between two marks: each reads the clock.
constexpr int stepsPerMark = 1000;
// Pages a copy takes between two marks: a few seconds' work on a slow disk.
constexpr int pagesPerMark = 256;

void markProgress() {
    if (std::atomic<std::chrono::steady_clock::rep>* lastStep = t_lastStep) {
        lastStep->store(std::chrono::steady_clock::now().time_since_epoch().count(),
                        std::memory_order_relaxed);
    }
}

int onProgress(void*) {
    markProgress();
    return 0; // goes on
}

} // namespace

void SqliteDatabase::markProgressIn(std::atomic<std::chrono::steady_clock::rep>* lastStep) {
    t_lastStep = lastStep;
}

SqliteDatabase SqliteDatabase::open(const std::string& path, int flags,
                                    const std::string& shownName, bool readSchema) {
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        const int extended = db ? sqlite3_extended_errcode(db) : code;
        sqlite3_close(db);
        throw LogStoreError(LogStoreError::Kind::open,
                            "could not open the log database " + shownName + ": " + reason,
                            extended);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_progress_handler(db, stepsPerMark, onProgress, nullptr);
    SqliteDatabase database(db);
    if (!readSchema) {
        return database;
    }
    // SQLite reads the file lazily: read the schema now, so that a file that is not a database
    // fails here, before anything is written to it.
    try {
        database.queryText("SELECT count(*) FROM sqlite_master");
    } catch (const LogStoreError& error) {
        // Closing would otherwise delete a write-ahead log beside it that it cannot use.
        database.leaveFilesOnClose();
        throw LogStoreError(LogStoreError::Kind::open,
                            "could not open the log database " + shownName + ": " + error.what(),
                            error.sqliteCode());
    }
    return database;
}

SqliteDatabase SqliteDatabase::openFile(const std::string& path) {
    return openWritable(path, true);
}

SqliteDatabase SqliteDatabase::openFileUnread(const std::string& path) {
    return openWritable(path, false);
}

SqliteDatabase SqliteDatabase::openWritable(const std::string& path, bool readSchema) {
    // This SQLite takes names starting "file:" as URIs with options, and ":memory:" or an empty
    // name as no file at all; "./" keeps a relative path a plain file name.
    const std::string fileName = path.rfind('/', 0) == 0 ? path : "./" + path;
    SqliteDatabase database =
        open(fileName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, path, readSchema);
    // SQLite opens a file it may not write read-only without a word; every write would then
    // fail long after the open looked fine.
    if (sqlite3_db_readonly(database.m_db, "main") == 1) {
        throw LogStoreError(LogStoreError::Kind::open,
                            "could not open the log database " + path +
                                " for writing: it is read-only",
                            SQLITE_READONLY);
    }
    return database;
}

SqliteDatabase SqliteDatabase::openReadOnly(const std::string& path) {
    const std::string fileName = path.rfind('/', 0) == 0 ? path : "./" + path;
    try {
        return open(fileName, SQLITE_OPEN_READONLY, path);
    } catch (const LogStoreError& error) {
        // A log in write-ahead mode needs its shared-memory file, which a read-only file system
        // cannot take. Without a write-ahead log beside it the file alone is the whole log, and
        // nothing can change it there: SQLite may read it as immutable.
        struct statvfs disk {};
        struct stat wal {};
        if ((error.sqliteCode() & 0xff) != SQLITE_CANTOPEN ||
            ::statvfs(fileName.c_str(), &disk) != 0 || (disk.f_flag & ST_RDONLY) == 0 ||
            (::stat((fileName + "-wal").c_str(), &wal) == 0 && wal.st_size > 0)) {
            throw;
        }
        return open(immutableURI(fileName), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, path);
    }
}

SqliteDatabase SqliteDatabase::openImmutable(const std::string& path) {
    const std::string fileName = path.rfind('/', 0) == 0 ? path : "./" + path;
    return open(immutableURI(fileName), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, path);
}

SqliteDatabase SqliteDatabase::openInMemory() {
    return open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY,
                "in memory");
}

// A connection that cannot close at once (a statement still open) closes with that statement.
SqliteDatabase::~SqliteDatabase() {
    sqlite3_close_v2(m_db);
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
    if (this != &other) {
        sqlite3_close_v2(m_db);
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

void SqliteDatabase::checkOpen() const {
    if (!m_db) {
        throw LogStoreError(LogStoreError::Kind::database, "the log database is closed");
    }
}

void SqliteDatabase::close() {
    sqlite3* db = std::exchange(m_db, nullptr);
    if (const int code = sqlite3_close(db); code != SQLITE_OK) {
        const std::string reason = sqlite3_errmsg(db);
        // A statement still open keeps the connection; it goes with that statement.
        sqlite3_close_v2(db);
        throw LogStoreError(LogStoreError::Kind::database,
                            "could not close the log database: " + reason, code);
    }
}

bool SqliteDatabase::checkpoint() {
    checkOpen();
    int walFrames = 0;
    int moved = 0;
    const int code =
        sqlite3_wal_checkpoint_v2(m_db, "main", SQLITE_CHECKPOINT_TRUNCATE, &walFrames, &moved);
    if (code == SQLITE_BUSY) {
        return false;
    }
    if (code != SQLITE_OK) {
        throw LogStoreError(LogStoreError::Kind::database,
                            std::string("could not checkpoint the log: ") + sqlite3_errmsg(m_db),
                            sqlite3_extended_errcode(m_db));
    }
    return walFrames == moved;
}

std::string SqliteDatabase::quickCheck() {
    return queryText("PRAGMA quick_check(1)");
}

sqlite3_file* SqliteDatabase::handle(int fileControl) {
    checkOpen();
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(m_db, "main", fileControl, &file) != SQLITE_OK || !file ||
        !file->pMethods) {
        return nullptr;
    }
    return file;
}

std::string SqliteDatabase::fileHeader() {
    sqlite3_file* file = handle(SQLITE_FCNTL_FILE_POINTER);
    if (!file) {
        throw LogStoreError(LogStoreError::Kind::database,
                            "could not reach the log file to read its header");
    }
    std::string header(100, '\0');
    const int code = file->pMethods->xRead(file, header.data(), int(header.size()), 0);
    if (code != SQLITE_OK && code != SQLITE_IOERR_SHORT_READ) {
        throw LogStoreError(
            LogStoreError::Kind::database,
            std::string("could not read the log file's header: ") + sqlite3_errstr(code), code);
    }
    return header;
}

std::int64_t SqliteDatabase::journalSize() {
    sqlite3_file* file = handle(SQLITE_FCNTL_JOURNAL_POINTER);
    sqlite3_int64 size = 0;
    if (file) {
        if (const int code = file->pMethods->xFileSize(file, &size); code != SQLITE_OK) {
            throw LogStoreError(LogStoreError::Kind::database,
                                std::string("could not read the size of the log's journal: ") +
                                    sqlite3_errstr(code),
                                code);
        }
    }
    return size;
}

std::string SqliteDatabase::readJournal(std::int64_t offset, std::size_t size) {
    return readHandle(handle(SQLITE_FCNTL_JOURNAL_POINTER), offset, size);
}

std::string SqliteDatabase::readFile(std::int64_t offset, std::size_t size) {
    return readHandle(handle(SQLITE_FCNTL_FILE_POINTER), offset, size);
}

std::string SqliteDatabase::readHandle(sqlite3_file* file, std::int64_t offset, std::size_t size) {
    sqlite3_int64 fileSize = 0;
    if (!file || file->pMethods->xFileSize(file, &fileSize) != SQLITE_OK || fileSize <= offset) {
        return {};
    }
    std::string bytes(std::min<std::size_t>(size, std::size_t(fileSize - offset)), '\0');
    const int code = file->pMethods->xRead(file, bytes.data(), int(bytes.size()), offset);
    if (code != SQLITE_OK && code != SQLITE_IOERR_SHORT_READ) {
        throw LogStoreError(LogStoreError::Kind::database,
                            std::string("could not read the log: ") + sqlite3_errstr(code), code);
    }
    return bytes;
}

namespace {

// The write-ahead log index's first region, as the connection mapped it; null when it has none.
const volatile unsigned char* indexOf(sqlite3_file* file) {
    void volatile* region = nullptr;
    // Not extended: only the mapping SQLite made already.
    if (!file || file->pMethods->iVersion < 2 ||
        file->pMethods->xShmMap(file, 0, 32768, 0, &region) != SQLITE_OK) {
        return nullptr;
    }
    return static_cast<const volatile unsigned char*>(region);
}

// The index's layout (the file format's documentation): two copies of the header, whose salts
// are at 32 and 80, written second copy first, then the checkpoint information, which begins
// with the number of frames copied into the file.
constexpr int indexSalts = 32;
constexpr int indexSaltsCopy = 80;
constexpr int indexBackfilled = 96;
// The checkpointer's lock among the index's locks.
constexpr int checkpointerLock = 1;

} // namespace

std::string SqliteDatabase::checkpointRecord() {
    sqlite3_file* file = handle(SQLITE_FCNTL_FILE_POINTER);
    const volatile unsigned char* index = indexOf(file);
    if (!index) {
        return {};
    }
    std::string record(12, '\0');
    // A writer changing the header meanwhile leaves its two copies apart: read again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        bool same = true;
        for (int i = 0; i < 8; ++i) {
            record[std::size_t(i)] = char(index[indexSalts + i]);
        }
        file->pMethods->xShmBarrier(file);
        for (int i = 0; i < 8; ++i) {
            same = same && char(index[indexSaltsCopy + i]) == record[std::size_t(i)];
        }
        for (int i = 0; i < 4; ++i) {
            record[std::size_t(8 + i)] = char(index[indexBackfilled + i]);
        }
        if (same) {
            break;
        }
    }
    return record;
}

bool SqliteDatabase::checkpointUnderWay() {
    sqlite3_file* file = handle(SQLITE_FCNTL_FILE_POINTER);
    if (!indexOf(file)) {
        return false;
    }
    const int code =
        file->pMethods->xShmLock(file, checkpointerLock, 1, SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE);
    if (code == SQLITE_OK) {
        file->pMethods->xShmLock(file, checkpointerLock, 1,
                                 SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE);
        return false;
    }
    if (code == SQLITE_BUSY) {
        return true;
    }
    throw LogStoreError(
        LogStoreError::Kind::database,
        std::string("could not look at the log's checkpoints: ") + sqlite3_errstr(code), code);
}

void SqliteDatabase::leaveFilesOnClose() {
    checkOpen();
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void SqliteDatabase::backupTo(SqliteDatabase& destination) {
    checkOpen();
    destination.checkOpen();
    sqlite3_backup* backup = sqlite3_backup_init(destination.m_db, "main", m_db, "main");
    if (!backup) {
        throw LogStoreError(LogStoreError::Kind::database,
                            std::string("could not copy the log: ") +
                                sqlite3_errmsg(destination.m_db),
                            sqlite3_extended_errcode(destination.m_db));
    }
    // A chunk at a time, so that a long copy marks its progress.
    int stepped = SQLITE_OK;
    while (stepped == SQLITE_OK) {
        stepped = sqlite3_backup_step(backup, pagesPerMark);
        markProgress();
    }
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
        const int code = stepped != SQLITE_DONE ? stepped : finished;
        throw LogStoreError(LogStoreError::Kind::database,
                            std::string("could not copy the log: ") + sqlite3_errstr(code), code);
    }
}

void SqliteDatabase::execute(std::string_view sql) {
    checkOpen();
    // One statement at a time, so that a failure names the statement that failed, not the
    // whole script it came in.
    while (!sql.empty()) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        const int prepared =
            sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &raw, &tail);
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw,
                                                                              sqlite3_finalize);
        // A statement that fails to prepare has no reliable end: show from its start on.
        const std::size_t length = prepared == SQLITE_OK && tail > sql.data()
                                       ? std::size_t(tail - sql.data())
                                       : sql.size();
        const std::string_view text = sql.substr(0, length);
        sql.remove_prefix(length);
        int code = prepared;
        if (code == SQLITE_OK && statement) {
            do {
                code = sqlite3_step(statement.get());
            } while (code == SQLITE_ROW);
            if (code == SQLITE_DONE) {
                code = SQLITE_OK;
            }
        }
        if (code != SQLITE_OK) {
            throw LogStoreError(LogStoreError::Kind::database,
                                std::string(sqlite3_errmsg(m_db)) + " in \"" + oneLineSQL(text) +
                                    "\"",
                                sqlite3_extended_errcode(m_db));
        }
    }
}

std::string SqliteDatabase::queryText(std::string_view sql) {
    SqliteStatement statement = prepare(sql);
    if (!statement.step()) {
        return {};
    }
    return statement.optionalText(0).value_or(std::string());
}

void SqliteDatabase::setBusyTimeout(int milliseconds) {
    sqlite3_busy_timeout(m_db, milliseconds);
}

std::int64_t SqliteDatabase::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(m_db);
}

std::int64_t SqliteDatabase::changes() const {
    return sqlite3_changes64(m_db);
}

bool SqliteDatabase::autocommit() const {
    return sqlite3_get_autocommit(m_db) != 0;
}

} // namespace skelvane
