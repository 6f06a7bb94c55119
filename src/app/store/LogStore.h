#pragma once

#include "environment/AppPaths.h"
#include "model/Blip.h"
#include "model/CycleSample.h"
#include "model/CycleState.h"
#include "model/Incident.h"
#include "model/Instant.h"
#include "model/MonitorEvent.h"
#include "model/NetworkContext.h"
#include "model/TimeSpan.h"
#include "records/SampleRow.h"
#include "records/StoredIncident.h"
#include "records/StoredSample.h"
#include "records/StoredSpeedTest.h"
#include "report/ReportInput.h"
#include "store/LogAtPath.h"
#include "store/LogFileLock.h"
#include "store/LogStoreError.h"
#include "store/LogWrites.h"
#include "store/SqliteDatabase.h"
#include "store/SqliteTransaction.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace skelvane {

// The one handle to the log database. Writes go through one connection, reads of a log on disk
// through a second, read-only one, each serialised by a lock of its own, so the store thread (its
// units and the roll-up) and the reading threads (views, exports) share one store, and a read of
// a log on disk waits for no write or mend of this store (only, for a while, another program's).
// Each write is one transaction; each read sees only committed data. Every failure is thrown as
// LogStoreError.
class LogStore final {
public:
    // The paths' log file (in the data home), creating the folders that are missing
    // (owner-only, as the XDG base directories ask). Throws when they cannot be made.
    static std::filesystem::path defaultURL(const AppPaths& paths);

    // Opens the log file, creating it when missing, and brings its schema up to date, waiting a
    // while for a lock another program holds. A file that cannot be opened or written, is not a
    // database, fails SQLite's quick check or has a schema this program cannot read (a newer
    // SQLite's), throws and is left as it was. The store
    // holds the lock file "<path>.lock" for its life: while another store, in this process or
    // another, keeps the log, opening throws LogStoreError (locked) before anything is written.
    explicit LogStore(const std::filesystem::path& path);
    // Opens an existing log for reading while its writer (the tray program) may keep it: no lock
    // file, no migration, nothing written. Throws LogStoreError (open) when the file is missing
    // or is no log, or when its format is older than this program's (the writer updates it).
    // Writes through the store fail.
    static std::unique_ptr<LogStore> openForReading(const std::filesystem::path& path);
    // An empty store with the same schema that vanishes with the object.
    static std::unique_ptr<LogStore> inMemory();
    // Opens the log for the tray program's launch, which must not wait for the log: here only
    // the file and its lock are taken and the schema read, the latter only when no other program
    // holds the log. The rest of the opening (the schema when it was busy, the quick check of
    // the data, migrations, the journal mode) is done by the first write, on the thread that
    // writes: a log another program holds is waited for as by the running store (units wait in
    // memory, the launch's first one too), reads fail at once until then (a reader may wait for
    // it, see waitUntilOpen), and a log whose data then fails the check is mended as one damaged
    // while running (see mendLog). A file that is not a database is kept aside here under a
    // damaged name, with its write-ahead log, and a new log is started at the path. `keptAs`:
    // that name, or empty. Throws as the constructor does otherwise, also for a schema this
    // program cannot read (a newer SQLite's), leaving that file as it is. What the first write
    // finds once another program let go is handled the same way: a file that is no database is
    // kept aside (onDamagedLogKept), a schema this program cannot read is refused and left as it
    // is (onLogRefused).
    struct Opened {
        std::unique_ptr<LogStore> store;
        std::string keptAs;
    };
    static Opened openKeepingDamaged(const std::filesystem::path& path);
    // The tray program's store before its log is opened: nothing of the disk is touched, so that
    // a disk that does not answer holds up no launch. openLater, the first call on the thread
    // that writes, opens it; until then reads wait for it (waitUntilOpen) or fail.
    static std::unique_ptr<LogStore> unopened();
    // Opens the log at the path `where` gives (it may make folders: called here) into this
    // store made by unopened, as openKeepingDamaged does, and returns the name a damaged file
    // was kept under, or empty. When that throws, this store keeps the run's rows in memory, as
    // one made by inMemory, and the failure is thrown.
    std::string openLater(const std::function<std::filesystem::path()>& where);
    // Blocks until the opening (openLater's, and what openKeepingDamaged left to the first
    // write) is finished, or the limit passed: true when the log is open (at once for any other
    // store).
    bool waitUntilOpen(std::chrono::milliseconds limit) const;
    // Called, on the thread that writes, each time a damaged log was kept aside while running
    // and a new one started, with the name it is kept under.
    void onDamagedLogKept(std::function<void(const std::string& keptAs)> handler) {
        m_damagedLogKept = std::move(handler);
    }
    // The same for a sound log another program put at the path while running (a backup renamed
    // or copied over it outside SQLite): each one is kept aside under a replaced name of its own,
    // never over another file, and the handler is called for each.
    void onReplacedLogKept(std::function<void(const std::string& keptAs)> handler) {
        m_replacedLogKept = std::move(handler);
    }
    // Called once, on the thread that writes, when a log another program held at launch turns
    // out, once let go, to have a schema this program cannot read: it is refused and left as it
    // is, as at launch.
    void onLogRefused(std::function<void()> handler) { m_logRefused = std::move(handler); }

    LogStore(const LogStore&) = delete;
    LogStore& operator=(const LogStore&) = delete;

    // The lock file the store holds; empty for a store in memory or opened for reading.
    std::filesystem::path lockFile() const;
    // Takes the lock file again when it was removed or replaced since it was taken, at once
    // rather than at the next write. Throws LogStoreError (locked) when another copy took it.
    void keepLock();

    // The engine's writes, a unit at a time.

    // A key that names, in the units that follow, a row one of them inserts (see LogWrites).
    std::int64_t newKey() { return m_nextKey++; }
    // What is not in the log yet after a submit.
    struct Backlog {
        std::size_t waiting = 0;   // units kept in memory, to be written by a later submit
        std::uint64_t dropped = 0; // units given up since the store opened (the wait grew too long)
        std::string error;         // why the first waiting unit could not be written
        // The keys of the rows in the units this submit gave up.
        std::vector<std::int64_t> givenUp;
        // The incidents whose report marks this submit wrote found no row.
        std::vector<std::int64_t> unmarked;
        // The error in words for the user, without SQL (see LogStoreError::inWords).
        std::string errorInWords;
    };
    // Queues the unit behind those still waiting and writes, oldest first and each in one
    // transaction, every one the log takes now. A lock another process holds is not waited for
    // (the units wait in memory instead) unless `waitForLock`; a unit that fails for any reason
    // waits too, and beyond `maxWaiting` units the oldest is given up. Before writing, a log file
    // kept on disk is checked to be the one at its path still: one deleted, moved away or
    // replaced there, written over in place with something else (see writtenOver), or found
    // damaged by a read or a write, is mended first (see mendLog); a lock file removed or
    // replaced is taken again. Never throws.
    Backlog submit(LogWrites unit, bool waitForLock = false);
    // Units that may wait in memory: two hours of cycles at the shortest interval.
    static constexpr std::size_t maxWaiting = 3600;

    // Single writes, each one transaction that waits for another process's lock (for a while).
    void record(const CycleSample& sample, CycleState state);
    std::int64_t insert(const Incident& incident); // the new row id
    // Rewrites the incident's row; its report mark and note stay. An unknown id changes nothing.
    void update(std::int64_t id, const Incident& incident);
    // Overwrites the report mark and note; two absent values clear a report. Returns false when no
    // row has the id (nothing is written then).
    bool markReported(std::int64_t id, std::optional<Instant> at,
                      const std::optional<std::string>& note);
    void insert(const Blip& blip);
    void insert(const MonitorEvent& event);
    void insert(const StoredSpeedTest& test);
    std::int64_t insert(const NetworkContext& context); // the new row id
    void setPublicNetwork(std::int64_t contextID, const std::optional<std::string>& ip,
                          const std::optional<std::string>& provider);
    std::int64_t beginSpan(Instant at); // a span from `at` to `at`; the new row id
    // Moves the span's end to `to` when that is later; an end never moves back.
    void extendSpan(std::int64_t id, Instant to);

    // Reads by period (when the reading connection cannot be opened, they throw rather than
    // wait for the writing one): incidents and spans that overlap it, every other row by its time
    // (a blip by its start) in [start, end). Rows come in time order, equal times in row order.
    std::vector<StoredIncident> incidents(const TimeSpan& period) const;
    std::vector<StoredSample> samples(const TimeSpan& period) const;
    std::vector<TimeSpan> spans(const TimeSpan& period) const;
    std::vector<Blip> blips(const TimeSpan& period) const;
    std::vector<StoredSpeedTest> speedTests(const TimeSpan& period) const;
    std::vector<NetworkContext> contexts(const TimeSpan& period) const;
    std::vector<MonitorEvent> events(const TimeSpan& period) const;
    // The newest context strictly before the instant.
    std::optional<NetworkContext> latestContext(Instant before) const;
    std::optional<Instant> firstSampleTime() const;
    // What a report of the period reads, all as the log stood at one moment (one read
    // transaction): the period's rows of each read above, the events from `eventsFrom` on, and
    // the newest context before the period ahead of the period's own. `generatedAt` is left 0.
    ReportInput reportInput(const TimeSpan& period, Instant eventsFrom) const;

    // Folds every minute before the cutoff (floored to the minute) into one samples row, one day
    // per transaction, resuming where the last pass stopped. Returns the number of rows removed.
    std::int64_t rollUp(Instant before);
    // One day of that pass, in its own transaction, adding the rows it removed to `removed`:
    // true when the pass is done.
    bool rollUpStep(Instant before, std::int64_t& removed);

private:
    using FileIdentity = LogAtPath::Identity;
    // A row the units' keys name.
    struct SavedRow {
        const char* table;
        std::int64_t id;
    };

    explicit LogStore(SqliteDatabase db);
    // Opens the file without reading it and takes its lock; finishOpening does the rest.
    struct Unopened {};
    LogStore(const std::filesystem::path& path, Unopened);
    // Opens the file at the path in place of the connection there is, reads its schema unless
    // another program holds the log, and takes the lock file: what openKeepingDamaged does at
    // launch before a write finishes opening.
    void openAtLaunch(const std::filesystem::path& path);
    // openAtLaunch, keeping a file that is no database aside first (see openKeepingDamaged);
    // returns the name it was kept under, or empty.
    std::string openKeepingDamagedAt(const std::filesystem::path& path);
    // The opening is over: reads go ahead.
    void openingDone();
    // Reads the schema: throws when the file is no database, or its schema is one this
    // program cannot read (a newer format, refused, not damage).
    void readSchema();
    // Finishes opening a log on disk, under the store's lock, once: reads the schema when that
    // is still to do, checks the data, migrates, sets the journal mode and opens the reading
    // connection. A step that fails throws and is tried again by the next call. A file that is
    // no database, or data that fail the check, throw (damage) unless `mendDamage`, which keeps
    // that file aside and starts a new log (keepUnreadableLog), or mends the log (see mendLog).
    void finishOpening(bool mendDamage);
    struct Reading {};
    LogStore(SqliteDatabase db, Reading) : m_db(std::move(db)) {}
    static void configure(SqliteDatabase& db, bool onFile);
    // Creates each missing folder of the path, readable by the owner only.
    static void makeFolders(const std::filesystem::path& folder);

    // Runs the body in one write transaction under the store's lock, committing when it
    // returns. Another process's lock met at the start is waited for, up to a limit, with the
    // store's lock let go meanwhile; one met at the commit (outside write-ahead logging) is
    // waited for with the transaction kept, which holds up no reader (they have their own
    // connection and lock). A failure that shows the log damaged has the next submit mend it.
    template <typename Body> auto write(Body&& body) {
        return noticingDamage([&] {
            for (int attempt = 0;; ++attempt) {
                std::unique_lock lock(m_mutex);
                bool began = false;
                try {
                    refuseChangedFile();
                    finishOpening(true);
                    SqliteTransaction transaction(m_db, SqliteTransaction::Mode::write);
                    began = true;
                    if constexpr (std::is_void_v<decltype(body())>) {
                        body();
                        commitWaiting(transaction);
                        noteFileStamp();
                        return;
                    } else {
                        auto result = body();
                        commitWaiting(transaction);
                        noteFileStamp();
                        return result;
                    }
                } catch (const LogStoreError& error) {
                    if (began || !isBusy(error) || attempt >= busyAttempts) {
                        throw;
                    }
                }
                lock.unlock();
                pauseForLock();
            }
        });
    }
    // Runs the body, given the connection to read from, in one read transaction. A log kept on
    // disk is read through the reading connection only, so that no write or mend (a stalled
    // disk's sync, a long roll-up, a copy of the whole log) holds it up; a store in memory or
    // opened for reading has one connection, used under the store's lock. Another process's
    // lock is waited for, up to a limit, with the lock let go meanwhile, and the body run again.
    // A failure that shows the log damaged has the next submit mend it.
    template <typename Body> auto read(Body&& body) const {
        // Not open yet: no wait behind the opening's check, and no empty answer that could
        // pass for an empty log. (The path may still be being set by the opening.)
        if (m_opening) {
            throw LogStoreError(LogStoreError::Kind::database,
                                "the log cannot be read yet: it is being opened");
        }
        for (int attempt = 0;; ++attempt) {
            try {
                if (m_path.empty()) {
                    std::unique_lock lock(m_mutex);
                    return readOnce(m_db, body);
                }
                // Damage is noted under the lock, so that a read of the file a mend replaced
                // never marks the new log damaged.
                std::unique_lock readLock(m_readMutex);
                return noticingDamage([&] { return readOnce(reader(), body); });
            } catch (const LogStoreError& error) {
                if (!isBusy(error) || attempt >= busyAttempts) {
                    throw;
                }
            }
            pauseForLock();
        }
    }
    // Runs the call; a failure that shows the log damaged has the next submit mend it.
    template <typename Call> auto noticingDamage(Call&& call) const {
        try {
            return call();
        } catch (const LogStoreError& error) {
            if (isDamage(error)) {
                m_damaged = true;
            }
            throw;
        }
    }
    template <typename Body> static auto readOnce(SqliteDatabase& db, Body& body) {
        SqliteTransaction transaction(db, SqliteTransaction::Mode::read);
        auto result = body(db);
        transaction.commit();
        return result;
    }
    // Commits, trying again a while as long as another process's lock stands in the way.
    static void commitWaiting(SqliteTransaction& transaction);
    // The reading connection; m_readMutex is held. One that could not be opened is tried again
    // here, on the log file at the path only while that is the one the store writes; throws
    // when there is none.
    SqliteDatabase& reader() const;
    // Puts a reading connection on the log file at the path in place of the one there was, or
    // none when that fails (the next read tries again); m_readMutex is held.
    void reopenReader() const;

    // How long a call waits for a lock held by another process (a command-line run reading or
    // seeding the same file) before it fails as busy.
    static constexpr int busyTimeoutMs = 5000;
    static bool isBusy(const LogStoreError& error);
    // SQLite found the file corrupt, or no database.
    static bool isDamage(const LogStoreError& error);
    static void pauseForLock();
    // Tries of a waiting write, a pause apart: about five seconds in all.
    static constexpr int busyAttempts = 100;

    // Writes the waiting units, in order, in one transaction; the store's lock is held. Throws
    // the first failure, and then every unit still waits.
    void writeWaiting(std::vector<std::int64_t>& unmarked);
    void writeUnit(const LogWrites& unit, std::unordered_map<std::int64_t, SavedRow>& written,
                   std::vector<std::int64_t>& unmarked);
    // Why the log is mended: the file at the path stopped being the open log (deleted, moved
    // away, replaced), the open log was found damaged, or another program wrote something else
    // over the open log's file in place.
    enum class Mend { gone, damaged, writtenOver };
    // Puts a new log at the path and goes on there. The new log holds every row the open
    // connection can still read, or, for a file written over, only those of its own
    // write-ahead log (see recoverFromJournal); whatever stood at the path that may hold other
    // rows is kept aside under a damaged name: the open log damaged with its journals, anything
    // else on its own. The new connection is opened and set up before the old one is closed:
    // when anything fails this throws and the store goes on with the old connection, to try
    // again at the next submit. The reading connection reads the old file meanwhile and moves
    // to the new log once it stands at the path. A sound log another program put at the path
    // (by a rename or written over the file) is kept under a replaced name instead
    // (keepReplacedLog).
    void mendLog(Mend cause);
    // Copies every row the open connection can read into a new log file (a damaged log, whose
    // pages cannot be copied as they are), a range of row ids at a time, so that a damaged page
    // loses only its own rows; the saved row ids of rows that did not come over are forgotten,
    // so that their next write inserts them whole.
    void salvageInto(const std::string& file);
    // Writes into a new log file the rows of the open log's own write-ahead log, read from its
    // committed frames without SQLite (see SqliteFileFormat), after another program wrote over the
    // log's file: every page not in the write-ahead log is the other program's now, and SQLite
    // would read those. Each row goes to the table of this program's format whose columns it
    // fills, and each table's sequence keeps the largest id the write-ahead log gave; the saved
    // row ids of rows that did not come over are forgotten.
    void recoverFromJournal(const std::string& file);
    // Writes the rows of table leaf pages (see SqliteFileFormat::leafRows) into `copy`, a new log
    // of this program's format: each goes to the table whose columns it fills (this program's
    // tables differ in their number of columns), and each table's sequence keeps the largest id
    // the pages gave. Returns the number of rows written.
    static std::size_t recoverRows(const std::map<std::uint32_t, std::string>& pages,
                                   SqliteDatabase& copy);
    // The log kept aside as `kept` at launch could not be opened: when it is an SQLite database
    // (its first page damaged, say), a new log is put at `path` with every row its pages and
    // its write-ahead log's still hold. Another program that put a file at the path meanwhile
    // keeps it: this throws then.
    static void recoverKeptLog(const std::string& kept, const std::string& path);
    // Forgets the saved row ids whose rows `db`'s schema `schema` lacks, so that their next
    // write inserts them whole; returns how many.
    std::size_t forgetRowsNotIn(SqliteDatabase& db, const std::string& schema);
    // Copies one table's rows that can be read into the attached new log; returns the number of
    // row ids left out because they could not be read.
    std::int64_t salvageTable(const std::string& table);
    // Runs `range` (ids from ?1 to ?2) or, for one id, `one` (?1) over [first, last], halving a
    // range that fails on damage until what fails is one id; returns the ids that failed.
    std::int64_t copyReadable(SqliteStatement& range, SqliteStatement& one, std::int64_t first,
                              std::int64_t last);
    // Another program put the file kept as `kept` at the path: when it is a sound database (a
    // backup restored while running) it moves on to a replaced name that no file has yet.
    // Returns that name, or empty when it is not sound.
    std::string keepReplacedLog(const std::string& kept);
    // The log at the path, held by another program at launch, is no database once let go
    // (`error`): keeps it aside with its journals as at launch, says so, and opens a new log
    // there. The store's lock is held.
    void keepUnreadableLog(const LogStoreError& error);
    // Keeps the log at the path aside with its write-ahead and rollback journals, which hold
    // rows too, and removes its shared-memory file, which holds none. Returns the kept name.
    static std::string keepDamagedLog(const std::string& path);
    // The open log was moved away: brings the moved file up to date, unless another program
    // has it open (its view of the file would break).
    void checkpointMovedLog();
    std::optional<FileIdentity> identityAtPath() const;
    // Notes the log file as the store's last change left it (see LogAtPath::note).
    void noteFileStamp();
    // The log file at the path is the store's, and another program wrote over it outside
    // SQLite (see LogAtPath::look): with another sound database, or with what is no database.
    // Pages of the log written over are damage instead (the next submit mends it). A file
    // changed through SQLite is noted and the log goes on; while another program's checkpoint
    // is under way this throws LogStoreError (busy), and the units wait.
    bool writtenOver();
    // Another program wrote over the log file in place since the store's last change: throws
    // LogStoreError (damage) and has the next submit mend it, before a write lets SQLite write
    // the write-ahead log's pages into a file that is now another database, or damaged. While
    // another program's checkpoint is under way it throws LogStoreError (busy): the write waits.
    void refuseChangedFile();
    // The lock file was removed or replaced: takes it again, so that no other copy can open the
    // log. Throws LogStoreError (locked) when another copy took it meanwhile.
    void retakeLock();

    // The statements of the writes, shared by single writes and units.
    static void insertSample(SqliteDatabase& db, const CycleSample& sample, CycleState state);
    static std::int64_t insertIncident(SqliteDatabase& db, const Incident& incident);
    static void updateIncident(SqliteDatabase& db, std::int64_t id, const Incident& incident);
    static void insertBlip(SqliteDatabase& db, const Blip& blip);
    static void insertEvent(SqliteDatabase& db, const MonitorEvent& event);
    static std::int64_t insertContext(SqliteDatabase& db, const NetworkContext& context);
    static void updatePublicNetwork(SqliteDatabase& db, std::int64_t id,
                                    const std::optional<std::string>& ip,
                                    const std::optional<std::string>& provider);
    static void insertSpeedTest(SqliteDatabase& db, const StoredSpeedTest& test);
    // False when no row has the id.
    static bool markIncident(SqliteDatabase& db, std::int64_t id, std::optional<Instant> at,
                             const std::optional<std::string>& note);
    static std::int64_t insertSpan(SqliteDatabase& db, Instant at);
    static void updateSpan(SqliteDatabase& db, std::int64_t id, Instant to);
    // Closes every incident still open as stopping monitoring does: it ends at its last failing
    // instant (never before its start) with the end reason "monitoringStopped". Returns the
    // number closed.
    static std::int64_t closeIncidents(SqliteDatabase& db);

    // One day of the roll-up pass, inside the caller's transaction: true when the pass is done.
    bool rollUpChunk(Instant cutoff, std::int64_t& removed);
    static SampleRow sampleRow(const SqliteStatement& row);
    // Writes a whole row, cycles included, through a prepared insert of every column.
    static void insert(const SampleRow& row, SqliteStatement& statement);

    mutable std::mutex m_mutex;
    // Declared before the connection, so that it is released only after the connection closed.
    LogFileLock m_lock;
    mutable SqliteDatabase m_db;
    // A second connection, read-only, for the reads of a log kept on disk: with write-ahead
    // logging a reader needs no lock a writer holds. Guarded by its own lock; absent in memory,
    // for a store opened for reading, and when it could not be opened (the next read tries
    // again). During a mend it reads the old file, until the new one stands at the path.
    mutable std::mutex m_readMutex;
    mutable std::optional<SqliteDatabase> m_reader;
    // The log file the store keeps and what it was when opened; empty for a store in memory or
    // one opened for reading. The identity changes under both locks.
    std::string m_path;
    std::optional<FileIdentity> m_identity;
    // What the file held at the store's last change, to tell a write outside SQLite.
    LogAtPath m_atPath;
    // Another program wrote something else over the log file; the next submit mends it.
    bool m_writtenOver = false;
    // A mended log put at the path whose connection could not be set up: the next mend replaces
    // it without keeping it aside (it holds nothing the open connection lacks).
    std::optional<FileIdentity> m_unfinishedMend;
    // The opening of a log on disk is still to be finished (see finishOpening), and which of
    // its first steps are done. The end of the opening is told under m_openingMutex.
    std::atomic<bool> m_opening = false;
    mutable std::mutex m_openingMutex;
    mutable std::condition_variable m_opened;
    bool m_schemaRead = false;
    bool m_checked = false;
    bool m_failedCheck = false;
    // A read or a write found the log damaged; the next submit mends it.
    mutable std::atomic<bool> m_damaged = false;
    std::function<void(const std::string&)> m_damagedLogKept;
    std::function<void(const std::string&)> m_replacedLogKept;
    std::function<void()> m_logRefused;
    bool m_refusalToldOf = false;
    std::deque<LogWrites> m_waiting;
    std::uint64_t m_dropped = 0;
    // The rows of the keys whose rows are written.
    std::unordered_map<std::int64_t, SavedRow> m_rowIDs;
    std::atomic<std::int64_t> m_nextKey = 1;
};

} // namespace skelvane
