#pragma once

#include "store/SqliteStatement.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_file;

namespace skelvane {

// One SQLite connection, closed when the object goes. It does no locking of its own: it is opened
// without SQLite's per-connection mutex, and its owner serialises every use.
class SqliteDatabase {
public:
    // Opens the file at the path for writing, creating it when missing. Throws LogStoreError
    // (open) when the file cannot be opened, cannot be written or is not an SQLite database; an
    // existing file is not written to.
    static SqliteDatabase openFile(const std::string& path);
    // Opens as openFile, but reads nothing of the file yet, so that it never waits for another
    // program's lock: a file that is no database fails at its first use instead.
    static SqliteDatabase openFileUnread(const std::string& path);
    // Opens an existing file for reading only, also on a read-only file system. Throws
    // LogStoreError (open) when it is missing, cannot be read or is not an SQLite database.
    static SqliteDatabase openReadOnly(const std::string& path);
    // Opens a file no one writes any more (one kept aside) for reading, as it stands: no locks,
    // and no write-ahead log or shared-memory file made beside it.
    static SqliteDatabase openImmutable(const std::string& path);
    // A private database in memory that vanishes with the connection.
    static SqliteDatabase openInMemory();

    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    // Closes this connection and takes over the other one.
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs SQL text without parameters (schema and pragmas); several statements are allowed.
    void execute(std::string_view sql);
    SqliteStatement prepare(std::string_view sql) {
        checkOpen();
        return SqliteStatement(m_db, sql);
    }
    // The first column of the first row of a statement without parameters, as text.
    std::string queryText(std::string_view sql);
    // Waits up to this long for a lock held by another connection before failing as busy.
    void setBusyTimeout(int milliseconds);

    // While set, SQLite's work on the calling thread, on any connection, marks its progress in
    // `lastStep` (the steady clock's time since its epoch): every thousand steps or so of a
    // statement, and each chunk of a copy (backupTo). A call held by the disk (a read, a write,
    // a sync that does not return) marks nothing. Null stops it.
    static void markProgressIn(std::atomic<std::chrono::steady_clock::rep>* lastStep);

    // Copies the whole database, as this connection sees it, over the other connection's.
    void backupTo(SqliteDatabase& destination);
    // Moves every committed page of the write-ahead log into the database file and empties the
    // write-ahead log. Returns false when a reader kept part of it from being moved.
    bool checkpoint();
    // "ok", or what SQLite's quick integrity check found wrong first.
    std::string quickCheck();
    // The first 100 bytes of the main database file as they stand on disk, read through the
    // connection's own handle of it: opening the file again would drop SQLite's locks on it.
    // Past the end of a shorter file, zeros.
    std::string fileHeader();
    // Up to `size` bytes of the main database file from `offset` (fewer at its end), read as
    // fileHeader reads.
    std::string readFile(std::int64_t offset, std::size_t size);
    // The write-ahead log as it stands on disk, through the connection's own handle of it (as
    // fileHeader): its size, and up to `size` bytes from `offset` (fewer at its end). A
    // connection with no write-ahead log open has one of no bytes.
    std::int64_t journalSize();
    std::string readJournal(std::int64_t offset, std::size_t size);
    // The write-ahead log index's record of checkpoints, read through the connection's own
    // mapping of the shared-memory file: the log's salts (new each time it begins anew) and the
    // number of its frames copied into the database file. Every checkpoint, by any connection,
    // changes it. Empty for a connection that has no index mapped (not in write-ahead mode).
    std::string checkpointRecord();
    // Another connection holds the checkpointer's lock now: a checkpoint is under way, which may
    // have written pages into the database file without recording them yet. Tried without
    // waiting, and let go at once.
    bool checkpointUnderWay();
    // From now on closing the connection neither checkpoints nor deletes the write-ahead log
    // and shared-memory files by their names: files that now belong to another database.
    void leaveFilesOnClose();
    // Closes the connection now; every later use fails with LogStoreError (database). Throws
    // LogStoreError when SQLite could not close it at once (it then closes once it can).
    void close();

    std::int64_t lastInsertRowId() const;
    // Rows changed by the latest INSERT, UPDATE or DELETE.
    std::int64_t changes() const;
    // True while no transaction is open.
    bool autocommit() const;

private:
    explicit SqliteDatabase(sqlite3* db) : m_db(db) {}
    void checkOpen() const;
    static SqliteDatabase open(const std::string& path, int flags, const std::string& shownName,
                               bool readSchema = true);
    static SqliteDatabase openWritable(const std::string& path, bool readSchema);
    // The connection's handle of its main file or of its journal; null when not open.
    sqlite3_file* handle(int fileControl);
    // Up to `size` bytes of the file from `offset`, fewer at its end; none without a file.
    static std::string readHandle(sqlite3_file* file, std::int64_t offset, std::size_t size);

    sqlite3* m_db;
};

} // namespace skelvane
