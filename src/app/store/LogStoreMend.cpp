#include "store/LogStore.h"

#include "debug/Log.h"
#include "settings/DamagedFile.h"
#include "store/SqliteFileFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <type_traits>
#include <unistd.h>
#include <utility>
#include <variant>

namespace skelvane {
namespace {

namespace fs = std::filesystem;

// Makes the renames in the folder last through a power cut.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        Log::debug([&] {
            return "log store: could not sync the folder " + folder.string() + ": " +
                   std::strerror(error);
        });
    }
    if (fd >= 0) {
        ::close(fd);
    }
}

// Where a file this process holds open is now, from the links in /proc/self/fd (which follow
// renames); empty when it has no name left (deleted).
std::string currentName(dev_t device, ino_t inode) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd", error)) {
        struct stat info {};
        if (::stat(entry.path().c_str(), &info) == 0 && info.st_dev == device &&
            info.st_ino == inode && info.st_nlink > 0) {
            std::error_code linkError;
            const fs::path target = fs::read_symlink(entry.path(), linkError);
            if (!linkError) {
                return target.string();
            }
        }
    }
    return {};
}

void removeFile(const std::string& file) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
        throw LogStoreError(LogStoreError::Kind::open,
                            "could not remove " + file + ": " + std::strerror(errno));
    }
}

} // namespace

std::string LogStore::keepDamagedLog(const std::string& path) {
    const std::string kept = keepDamagedFile(path);
    if (kept.empty()) {
        return kept;
    }
    // Under the kept file's name, so that SQLite reads them with it.
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::string from = path + suffix;
        const std::string to = kept + suffix;
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ||
            errno == ENOENT) {
            continue;
        }
        // A file of that name stands there already: both are kept, this one beside it.
        if (errno == EEXIST) {
            keepFileAs(from, to);
        } else {
            throw LogStoreError(LogStoreError::Kind::open,
                                "could not keep " + from + " aside: " + std::strerror(errno));
        }
    }
    removeFile(path + "-shm");
    return kept;
}

LogStore::Opened LogStore::openKeepingDamaged(const std::filesystem::path& path) {
    Opened opened{unopened(), {}};
    opened.keptAs = opened.store->openKeepingDamagedAt(path);
    return opened;
}

std::string LogStore::openKeepingDamagedAt(const std::filesystem::path& path) {
    try {
        openAtLaunch(path);
        return {};
    } catch (const LogStoreError& error) {
        if (!isDamage(error)) {
            throw;
        }
        Log::debug([&] {
            return std::string("log store: ") + error.what() +
                   "; keeping it aside and starting a new log";
        });
        std::string kept;
        {
            // Only the copy that may keep the log moves it.
            const LogFileLock lock(path.string() + ".lock");
            kept = keepDamagedLog(path.string());
            // A database whose schema cannot be read (its first page damaged) still has its
            // rows in pages of this program's format.
            if (!kept.empty()) {
                try {
                    recoverKeptLog(kept, path.string());
                } catch (const std::exception& failure) {
                    // The kept file holds them still; the launch goes on with a new log.
                    Log::debug([&] { return std::string("log store: ") + failure.what(); });
                }
            }
        }
        openAtLaunch(path);
        return kept;
    }
}

void LogStore::keepUnreadableLog(const LogStoreError& error) {
    Log::debug([&] {
        return std::string("log store: ") + error.what() +
               "; keeping it aside and starting a new log";
    });
    // The store holds the lock file already; nothing of the file was read.
    const std::string kept = keepDamagedLog(m_path);
    m_db.leaveFilesOnClose();
    m_db = SqliteDatabase::openFileUnread(m_path);
    {
        std::lock_guard readLock(m_readMutex);
        m_identity = identityAtPath();
    }
    readSchema();
    if (!kept.empty() && m_damagedLogKept) {
        m_damagedLogKept(kept);
    }
}

void LogStore::salvageInto(const std::string& file) {
    {
        SqliteDatabase copy = SqliteDatabase::openFile(file);
        configure(copy, false);
        copy.close();
    }
    SqliteStatement attach = m_db.prepare("ATTACH DATABASE ? AS mending");
    attach.bindAll(file);
    attach.run();
    std::string leftOut;
    std::size_t forgotten = 0;
    try {
        std::vector<std::string> tables;
        {
            // The new log lists its migrations already.
            SqliteStatement names =
                m_db.prepare("SELECT name FROM mending.sqlite_master WHERE type = 'table' AND "
                             "name NOT LIKE 'sqlite%' AND name <> 'schema_migrations'");
            while (names.step()) {
                tables.push_back(names.optionalText(0).value_or(std::string()));
            }
        }
        // Each statement commits alone: after a read that met damage SQLite writes nothing more
        // in the same transaction.
        for (const std::string& table : tables) {
            if (const std::int64_t ids = salvageTable(table); ids > 0) {
                leftOut += (leftOut.empty() ? "" : ", ") + table + " " + std::to_string(ids);
            }
        }
        forgotten = forgetRowsNotIn(m_db, "mending");
    } catch (const LogStoreError&) {
        // The next mend attaches it again.
        m_db.execute("DETACH DATABASE mending");
        throw;
    }
    m_db.execute("DETACH DATABASE mending");
    if (!leftOut.empty() || forgotten > 0) {
        Log::debug([&] {
            return "log store: row ids of the damaged log that could not be read were left out (" +
                   (leftOut.empty() ? std::string("none") : leftOut) +
                   "); rows still being written that start anew: " + std::to_string(forgotten);
        });
    }
}

std::size_t LogStore::forgetRowsNotIn(SqliteDatabase& db, const std::string& schema) {
    std::size_t forgotten = 0;
    for (auto saved = m_rowIDs.begin(); saved != m_rowIDs.end();) {
        SqliteStatement carried = db.prepare("SELECT 1 FROM " + schema + ".\"" +
                                             saved->second.table + "\" WHERE rowid = ?");
        carried.bindAll(saved->second.id);
        if (carried.step()) {
            ++saved;
        } else {
            saved = m_rowIDs.erase(saved);
            ++forgotten;
        }
    }
    return forgotten;
}

void LogStore::recoverFromJournal(const std::string& file) {
    SqliteDatabase copy = SqliteDatabase::openFile(file);
    configure(copy, false);
    const std::size_t recovered = recoverRows(
        SqliteFileFormat::committedPages(m_db.readJournal(0, std::size_t(m_db.journalSize()))),
        copy);
    const std::size_t forgotten = forgetRowsNotIn(copy, "main");
    copy.close();
    Log::debug([&] {
        return "log store: rows recovered from the write-ahead log: " + std::to_string(recovered) +
               "; rows still being written that start anew: " + std::to_string(forgotten);
    });
}

std::size_t LogStore::recoverRows(const std::map<std::uint32_t, std::string>& pages,
                                  SqliteDatabase& copy) {
    // This program's tables whose rows have their id as the row id, fewest columns first: a
    // row of an older format (fewer columns) goes to the first that it fits.
    struct Table {
        std::string name;
        std::vector<std::string> columns;
    };
    std::vector<Table> tables;
    {
        SqliteStatement names =
            copy.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                         "'sqlite%' AND name <> 'schema_migrations'");
        while (names.step()) {
            Table table{names.text(0), {}};
            SqliteStatement columns =
                copy.prepare("SELECT name FROM pragma_table_info(?) ORDER BY cid");
            columns.bindAll(table.name);
            while (columns.step()) {
                table.columns.push_back(columns.text(0));
            }
            SqliteStatement key = copy.prepare(
                "SELECT count(*) FROM pragma_table_info(?) WHERE cid = 0 AND pk = 1 AND "
                "upper(type) = 'INTEGER'");
            key.bindAll(table.name);
            if (key.step() && key.integer(0) == 1) {
                tables.push_back(std::move(table));
            }
        }
    }
    std::stable_sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) {
        return a.columns.size() < b.columns.size();
    });

    const auto pageAt = [&](std::uint32_t number) -> const std::string* {
        const auto found = pages.find(number);
        return found == pages.end() ? nullptr : &found->second;
    };
    std::map<std::string, std::int64_t> sequences;
    // By table and number of values.
    std::map<std::pair<std::string, std::size_t>, SqliteStatement> inserts;
    std::size_t recovered = 0;
    SqliteTransaction transaction(copy, SqliteTransaction::Mode::write);
    for (const auto& [number, page] : pages) {
        for (const SqliteFileFormat::Row& row : SqliteFileFormat::leafRows(page, number, pageAt)) {
            const std::vector<SqliteFileFormat::Value>& values = row.values;
            // The sequence table's rows: a table's name and the largest id it gave.
            if (values.size() == 2 && std::holds_alternative<std::string>(values[0]) &&
                std::holds_alternative<std::int64_t>(values[1])) {
                std::int64_t& largest = sequences[std::get<std::string>(values[0])];
                largest = std::max(largest, std::get<std::int64_t>(values[1]));
                continue;
            }
            // The id column stores nothing: the row id is the id.
            if (values.empty() || !std::holds_alternative<std::monostate>(values[0])) {
                continue;
            }
            const auto table = std::find_if(tables.begin(), tables.end(), [&](const Table& t) {
                return t.columns.size() >= values.size();
            });
            if (table == tables.end()) {
                continue;
            }
            auto prepared = inserts.find({table->name, values.size()});
            if (prepared == inserts.end()) {
                std::string names;
                std::string marks;
                for (std::size_t i = 0; i < values.size(); ++i) {
                    names += (i == 0 ? "\"" : ", \"") + table->columns[i] + "\"";
                    marks += i == 0 ? "?" : ", ?";
                }
                prepared =
                    inserts
                        .try_emplace({table->name, values.size()},
                                     copy.prepare("INSERT OR REPLACE INTO \"" + table->name +
                                                  "\" (" + names + ") VALUES (" + marks + ")"))
                        .first;
            }
            SqliteStatement& insert = prepared->second;
            insert.reset();
            insert.bind(1, row.rowid);
            for (std::size_t i = 1; i < values.size(); ++i) {
                const int index = int(i) + 1;
                std::visit(
                    [&](const auto& value) {
                        if constexpr (std::is_same_v<std::decay_t<decltype(value)>,
                                                     std::monostate>) {
                            insert.bindNull(index);
                        } else {
                            insert.bind(index, value);
                        }
                    },
                    values[i]);
            }
            insert.run();
            ++recovered;
        }
    }
    for (const Table& table : tables) {
        if (const auto found = sequences.find(table.name); found != sequences.end()) {
            SqliteStatement keep =
                copy.prepare("UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = ?2");
            keep.bindAll(found->second, table.name);
            keep.run();
            if (copy.changes() == 0) {
                SqliteStatement add =
                    copy.prepare("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)");
                add.bindAll(table.name, found->second);
                add.run();
            }
        }
    }
    inserts.clear(); // statements end before their connection
    transaction.commit();
    return recovered;
}

void LogStore::recoverKeptLog(const std::string& kept, const std::string& path) {
    // No connection of this process has the kept files open any more: reading them cannot
    // drop a lock SQLite holds.
    const auto bytesOf = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string database = bytesOf(kept);
    if (database.size() < 100 || !SqliteFileFormat::isDatabaseHeader(database)) {
        return;
    }
    // Every page of the file, each as the kept write-ahead log last committed it.
    const std::uint32_t pageSize = SqliteFileFormat::pageSize(database);
    std::map<std::uint32_t, std::string> pages =
        SqliteFileFormat::committedPages(bytesOf(kept + "-wal"));
    for (std::size_t at = 0; at + pageSize <= database.size(); at += pageSize) {
        pages.try_emplace(std::uint32_t(at / pageSize + 1), database.substr(at, pageSize));
    }
    const std::string copy = path + ".mending";
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        removeFile(copy + suffix);
    }
    std::size_t recovered = 0;
    {
        SqliteDatabase fresh = SqliteDatabase::openFile(copy);
        configure(fresh, false);
        recovered = recoverRows(pages, fresh);
        fresh.close();
    }
    if (::renameat2(AT_FDCWD, copy.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        const int error = errno;
        removeFile(copy);
        throw LogStoreError(LogStoreError::Kind::open, "could not put the recovered log at " +
                                                           path + ": " + std::strerror(error));
    }
    syncFolder(fs::path(path).parent_path());
    Log::debug([&] {
        return "log store: rows read back from the pages of " + kept + ": " +
               std::to_string(recovered);
    });
}

std::int64_t LogStore::salvageTable(const std::string& table) {
    // By name: a log of an older format lacks the columns and tables later migrations added,
    // which the new log's defaults fill in.
    std::string columns;
    {
        SqliteStatement shared =
            m_db.prepare("SELECT name FROM pragma_table_info(?1, 'mending') WHERE name IN "
                         "(SELECT name FROM pragma_table_info(?1, 'main')) ORDER BY cid");
        shared.bindAll(table);
        while (shared.step()) {
            std::string name = shared.text(0);
            for (std::size_t at = name.find('"'); at != std::string::npos;
                 at = name.find('"', at + 2)) {
                name.insert(at, 1, '"');
            }
            columns += (columns.empty() ? "\"" : ", \"") + name + "\"";
        }
    }
    if (columns.empty()) {
        return 0;
    }
    const std::string from = "main.\"" + table + "\"";
    // A number the table's damage may keep from being read.
    const auto number = [&](const std::string& sql, bool named) -> std::optional<std::int64_t> {
        try {
            SqliteStatement query = m_db.prepare(sql);
            if (named) {
                query.bindAll(table);
            }
            if (query.step() && !query.isNull(0)) {
                return query.integer(0);
            }
        } catch (const LogStoreError& error) {
            if (!isDamage(error)) {
                throw;
            }
        }
        return std::nullopt;
    };
    // Each bound reads one edge of the table; the sequence (the largest id ever given) stands
    // in for a last page that cannot be read.
    const std::int64_t first = number("SELECT min(rowid) FROM " + from, false).value_or(1);
    const std::optional<std::int64_t> sequence =
        number("SELECT seq FROM main.sqlite_sequence WHERE name = ?", true);
    const std::int64_t last =
        std::max(number("SELECT max(rowid) FROM " + from, false).value_or(0), sequence.value_or(0));

    const std::string insert = "INSERT INTO mending.\"" + table + "\" (" + columns + ") SELECT " +
                               columns + " FROM " + from;
    // Row ids come along: the keys of rows still being written name them.
    SqliteStatement range = m_db.prepare(insert + " WHERE rowid BETWEEN ? AND ?");
    // A range reads on past its last row, into the next page: one row alone does not.
    SqliteStatement one = m_db.prepare(insert + " WHERE rowid = ?");
    constexpr std::int64_t idsAtATime = 10'000;
    std::int64_t failed = 0;
    for (std::int64_t start = first; start <= last; start += idsAtATime) {
        failed += copyReadable(range, one, start, std::min(start + idsAtATime - 1, last));
    }
    if (sequence) {
        // No id the damaged log gave goes to another row: a report mark names its incident by
        // id.
        SqliteStatement keep =
            m_db.prepare("UPDATE mending.sqlite_sequence SET seq = max(seq, ?1) WHERE name = ?2");
        keep.bindAll(*sequence, table);
        keep.run();
        if (m_db.changes() == 0) {
            SqliteStatement add =
                m_db.prepare("INSERT INTO mending.sqlite_sequence (name, seq) VALUES (?, ?)");
            add.bindAll(table, *sequence);
            add.run();
        }
    }
    return failed;
}

std::int64_t LogStore::copyReadable(SqliteStatement& range, SqliteStatement& one,
                                    std::int64_t first, std::int64_t last) {
    SqliteStatement& copy = first == last ? one : range;
    try {
        copy.reset();
        if (first == last) {
            one.bindAll(first);
        } else {
            range.bindAll(first, last);
        }
        copy.run();
        return 0;
    } catch (const LogStoreError& error) {
        if (!isDamage(error)) {
            throw;
        }
    }
    if (first == last) {
        return 1;
    }
    const std::int64_t middle = first + (last - first) / 2;
    return copyReadable(range, one, first, middle) + copyReadable(range, one, middle + 1, last);
}

void LogStore::mendLog(Mend cause) {
    Log::debug([&] {
        switch (cause) {
        case Mend::gone:
            return "log store: " + m_path +
                   " is no longer the open log (deleted, moved or replaced); writing it anew "
                   "from the open connection";
        case Mend::damaged:
            return "log store: " + m_path + " is damaged; writing it anew from the open connection";
        case Mend::writtenOver:
            break;
        }
        return "log store: " + m_path +
               " was written over by another program; writing it anew from its write-ahead log";
    });
    // Reads go on from the old file meanwhile (and after a mend that fails).
    const fs::path path(m_path);
    // Removed with the log, as at launch.
    makeFolders(path.parent_path());
    // A lock file removed with the log would let another copy open the new one.
    if (const std::string lockFile = m_path + ".lock"; !m_lock.isAt(lockFile)) {
        m_lock = LogFileLock(lockFile);
    }

    // The copy is made beside the log, so that it can be renamed into place.
    const std::string copy = m_path + ".mending";
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        removeFile(copy + suffix);
    }
    if (cause == Mend::damaged) {
        salvageInto(copy);
    } else if (cause == Mend::writtenOver) {
        recoverFromJournal(copy);
    } else {
        SqliteDatabase destination = SqliteDatabase::openFile(copy);
        m_db.backupTo(destination);
        destination.close();
    }

    std::string keptAs;
    bool replaced = false;
    const std::optional<FileIdentity> atPath = identityAtPath();
    if (atPath && atPath == m_identity && cause != Mend::writtenOver) {
        // The open log itself, damaged: what cannot be read now may still be recovered from it.
        keptAs = keepDamagedLog(m_path);
    } else {
        if (cause == Mend::gone) {
            checkpointMovedLog();
        }
        // Another file put at the path (or written over the open log's) may hold rows of its
        // own, and is kept as it is, without the open log's write-ahead log, which SQLite would
        // apply to its pages; a mend of ours that could not be finished holds none the open
        // connection lacks.
        if (atPath && atPath != m_unfinishedMend) {
            keptAs = keepDamagedFile(m_path);
            if (!keptAs.empty()) {
                const std::string replacedAs = keepReplacedLog(keptAs);
                replaced = !replacedAs.empty();
                keptAs = replaced ? replacedAs : keptAs;
            }
        }
        // The open connection's write-ahead log and shared-memory files: every row in them is
        // in the copy, and the new log must never meet them.
        for (const char* suffix : {"-wal", "-shm"}) {
            removeFile(m_path + suffix);
        }
    }
    if (std::rename(copy.c_str(), m_path.c_str()) != 0) {
        throw LogStoreError(LogStoreError::Kind::open, "could not put the mended log in place at " +
                                                           m_path + ": " + std::strerror(errno));
    }
    syncFolder(path.parent_path());
    const std::optional<FileIdentity> mended = identityAtPath();

    // The old connection stays until the new one works.
    SqliteDatabase fresh = [&] {
        try {
            SqliteDatabase opened = SqliteDatabase::openFile(m_path);
            configure(opened, true);
            return opened;
        } catch (const LogStoreError&) {
            m_unfinishedMend = mended;
            throw;
        }
    }();
    // The old connection's files at the path are gone or belong to the new log now.
    m_db.leaveFilesOnClose();
    SqliteDatabase old = std::exchange(m_db, std::move(fresh));
    try {
        old.close();
    } catch (const LogStoreError& error) {
        Log::debug([&] { return std::string("log store: ") + error.what(); });
    }
    {
        // Damage a read of the old file met is mended now.
        std::lock_guard readLock(m_readMutex);
        m_identity = mended;
        reopenReader();
        m_damaged = false;
        m_writtenOver = false;
    }
    m_atPath.forget();
    noteFileStamp();
    m_unfinishedMend.reset();
    Log::debug([&] {
        return "log store: the log at " + m_path + " is mended" +
               (keptAs.empty() ? std::string() : "; what stood there is kept as " + keptAs);
    });
    // Each file kept aside is told: each is kept under a name of its own.
    if (replaced) {
        if (m_replacedLogKept) {
            m_replacedLogKept(keptAs);
        }
    } else if (cause != Mend::gone && !keptAs.empty() && m_damagedLogKept) {
        m_damagedLogKept(keptAs);
    }
}

std::string LogStore::keepReplacedLog(const std::string& kept) {
    // Read where it is kept, without the open log's companions that stood beside it at the
    // path, and leaving nothing beside it.
    try {
        if (SqliteDatabase::openImmutable(kept).quickCheck() != "ok") {
            return {};
        }
    } catch (const LogStoreError&) {
        return {};
    }
    // A name of its own, never one an earlier file kept aside has.
    return keepFileAs(kept, m_path + ".replaced");
}

void LogStore::checkpointMovedLog() {
    const std::string moved = currentName(m_identity->device, m_identity->inode);
    if (moved.empty()) {
        return; // deleted: nobody reads it any more
    }
    // Another program that opened it by its new name keeps a write-ahead log of its own there;
    // pages written under it would undo its view of the file.
    std::error_code error;
    if (fs::exists(moved + "-wal", error) || fs::exists(moved + "-journal", error)) {
        Log::debug([&] {
            return "log store: the moved log " + moved +
                   " is open elsewhere; its last rows stay only in the new log";
        });
        return;
    }
    try {
        const bool whole = m_db.checkpoint();
        Log::debug([&] {
            return "log store: the moved log " + moved +
                   (whole ? " holds every row" : " holds the rows up to a reader's");
        });
    } catch (const LogStoreError& failure) {
        Log::debug([&] { return std::string("log store: ") + failure.what(); });
    }
}

} // namespace skelvane
