#include "DamagedLog.h"
#include "FolderFiles.h"
#include "LogKept.h"
#include "OtherProgram.h"
#include "SampleUnits.h"
#include "TempFolder.h"
#include "store/LogStore.h"
#include "store/SqliteDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace skelvane {
namespace {

namespace fs = std::filesystem;

ino_t inodeOf(const fs::path& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_ino;
}

std::vector<Instant> timesUpTo(Instant last) {
    std::vector<Instant> times;
    for (Instant t = 1; t <= last; ++t) {
        times.push_back(t);
    }
    return times;
}

// A store keeping a log with a hundred samples and an open outage, as the tray program does,
// telling into `told` every file it keeps aside.
struct RunningLog {
    TempFolder folder;
    fs::path log = folder / "log.sqlite";
    LogStore store{log};
    std::vector<std::string> damaged;
    std::vector<std::string> replaced;
    Instant t = 1;

    RunningLog() {
        store.onDamagedLogKept([this](const std::string& keptAs) { damaged.push_back(keptAs); });
        store.onReplacedLogKept([this](const std::string& keptAs) { replaced.push_back(keptAs); });
        const std::int64_t outage = store.newKey();
        for (; t <= 100; ++t) {
            LogWrites unit = sampleAt(t);
            if (t == 1) {
                unit.incidents.push_back({outage, Incident{IncidentKind::outage,
                                                           1,
                                                           1,
                                                           std::nullopt,
                                                           std::nullopt,
                                                           {{CycleState::ispDown, 1}}}});
            }
            store.submit(std::move(unit));
        }
    }
    // The next cycle's sample; false when it had to wait.
    bool cycle() {
        const LogStore::Backlog backlog = store.submit(sampleAt(t++));
        EXPECT_EQ(backlog.waiting, 0u) << backlog.error;
        return backlog.waiting == 0;
    }
};

// What other programs do to the log through SQLite (the sqlite3 program, a browser of
// databases), each step in a process of its own while the store goes on writing a cycle after
// each: the log stays at its path with every row, nothing is kept aside, nobody is told.
TEST(LogOtherProgramTest, WorkThroughSqliteLeavesTheLogWhereItIsWithEveryRow) {
    const std::string note = "INSERT INTO events (time, kind, detail) VALUES (0, 'note', 'x');";
    struct Case {
        const char* name;
        std::vector<std::string> steps; // SQL, each run by another process
        int notes;                      // the rows the steps add to events
        bool snapshotHeld = false;      // another reader holds a snapshot throughout
    };
    const Case cases[] = {
        {"an insert and a checkpoint that empties the write-ahead log",
         {note + "PRAGMA wal_checkpoint(TRUNCATE)"},
         1},
        {"an update and a checkpoint that empties the write-ahead log",
         {"UPDATE incidents SET note = 'seen' WHERE id = 1; PRAGMA wal_checkpoint(TRUNCATE)"},
         0},
        {"an insert, a checkpoint and an insert in one run",
         {note + "PRAGMA wal_checkpoint;" + note},
         2},
        {"an insert, a checkpoint and an insert by three programs",
         {note, "PRAGMA wal_checkpoint", note},
         2},
        {"a checkpoint that restarts the write-ahead log, then inserts",
         {"PRAGMA wal_checkpoint(RESTART)", note, note + "PRAGMA wal_checkpoint(FULL)"},
         2},
        {"a vacuum and a checkpoint", {"VACUUM; PRAGMA wal_checkpoint(TRUNCATE)"}, 0},
        {"a vacuum alone, then the store's own work", {"VACUUM"}, 0},
        {"two rounds of inserts and checkpoints",
         {note + "PRAGMA wal_checkpoint(TRUNCATE)", note + "PRAGMA wal_checkpoint(TRUNCATE)"},
         2},
        {"an insert and a checkpoint while a reader holds a snapshot",
         {note + "PRAGMA wal_checkpoint(TRUNCATE)", "PRAGMA wal_checkpoint"},
         1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningLog running;
        const ino_t before = inodeOf(running.log);
        std::optional<OtherProgram> reader;
        if (c.snapshotHeld) {
            reader.emplace(running.log, "BEGIN; SELECT count(*) FROM samples");
        }
        for (const std::string& step : c.steps) {
            ASSERT_TRUE(inAnotherProgram(running.log, step)) << step;
            running.cycle();
        }
        if (reader) {
            ASSERT_TRUE(reader->release());
        }
        // Past the store's own checkpoints too: a thousand pages make one.
        for (int i = 0; i < 3; ++i) {
            running.cycle();
        }
        ASSERT_TRUE(inAnotherProgram(running.log, "PRAGMA wal_checkpoint(TRUNCATE)"));
        running.cycle();

        EXPECT_TRUE(running.damaged.empty()) << running.damaged.front();
        EXPECT_TRUE(running.replaced.empty()) << running.replaced.front();
        EXPECT_EQ(inodeOf(running.log), before);
        EXPECT_EQ(namesIn(running.folder.path()),
                  (std::set<std::string>{"log.sqlite", "log.sqlite-shm", "log.sqlite-wal",
                                         "log.sqlite.lock"}));
        const std::vector<Instant> all = timesUpTo(running.t - 1);
        EXPECT_EQ(sampleTimes(running.store), all);
        EXPECT_EQ(running.store.incidents(TimeSpan(0, 1e6)).size(), 1u);
        EXPECT_EQ(SqliteDatabase::openReadOnly(running.log.string())
                      .queryText("SELECT count(*) FROM events WHERE kind = 'note'"),
                  std::to_string(c.notes));
        const std::unique_ptr<LogStore> fromDisk = LogStore::openForReading(running.log);
        EXPECT_EQ(sampleTimes(*fromDisk), all);
        EXPECT_TRUE(test::logStillKept(running.log));
    }
}

// A file written over the log outside SQLite (cp, dd, a sync tool writing in place): what is
// put there is kept aside whole and told, and the log goes on at its path with every row that
// can still be read.
TEST(LogOtherProgramTest, AFileWrittenOverOutsideSqliteIsKeptAndTheReadableRowsStay) {
    struct Case {
        const char* name;
        // Writes over the log in place, in another process; the rows that cannot be read after.
        std::function<int(const fs::path& folder, const fs::path& log)> write;
        enum { replaced, damaged } kept;
        bool everyRowStays; // besides those `write` says are lost
    };
    // Opened and truncated, not replaced: the file keeps its inode.
    const auto copyOver = [](const fs::path& log, const std::string& bytes) {
        ASSERT_TRUE(inAnotherProcess([&] { std::ofstream(log, std::ios::binary) << bytes; }));
    };
    const auto writeAt = [](const fs::path& log, std::int64_t offset, const std::string& bytes) {
        ASSERT_TRUE(inAnotherProcess([&] {
            std::fstream file(log, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(offset);
            file.write(bytes.data(), std::streamsize(bytes.size()));
        }));
    };
    const Case cases[] = {
        {"another log",
         [&](const fs::path& folder, const fs::path& log) {
             const fs::path other = folder / "backup" / "log.sqlite";
             fs::create_directory(other.parent_path());
             {
                 LogStore store(other);
                 store.submit(sampleAt(1001));
             }
             copyOver(log, contents(other));
             return 0;
         },
         Case::replaced, false},
        {"an older copy of the log",
         [&](const fs::path& folder, const fs::path& log) {
             const fs::path older = folder / "older.sqlite";
             EXPECT_TRUE(inAnotherProcess([&] {
                 SqliteDatabase reader = SqliteDatabase::openReadOnly(log.string());
                 SqliteDatabase copy = SqliteDatabase::openFile(older.string());
                 reader.backupTo(copy);
             }));
             copyOver(log, contents(older));
             return 0;
         },
         Case::replaced, false},
        {"what is no database",
         [&](const fs::path&, const fs::path& log) {
             copyOver(log, std::string(8192, '?'));
             return 0;
         },
         Case::damaged, false},
        {"a page in the middle",
         [&](const fs::path& folder, const fs::path& log) {
             const fs::path lost = folder / "lost";
             EXPECT_TRUE(inAnotherProcess(
                 [&] { std::ofstream(lost) << test::damageMiddleLeaf(log, "samples"); }));
             return std::stoi(contents(lost));
         },
         Case::damaged, true},
        {"junk at the end of the first page",
         [&](const fs::path&, const fs::path& log) {
             writeAt(log, 1024 - 300, std::string(300, '\x5a'));
             return 0;
         },
         Case::damaged, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningLog running;
        // Every row in the file, as another program's checkpoint leaves it.
        for (int i = 0; i < 200; ++i) {
            running.cycle();
        }
        ASSERT_TRUE(inAnotherProgram(running.log, "PRAGMA wal_checkpoint(TRUNCATE)"));
        running.cycle();
        const Instant firstAfter = running.t;
        const int lost = c.write(running.folder.path(), running.log);
        const std::string written = contents(running.log);
        for (int i = 0; i < 3; ++i) {
            running.cycle();
        }

        const std::vector<std::string>& told =
            c.kept == Case::replaced ? running.replaced : running.damaged;
        EXPECT_TRUE((c.kept == Case::replaced ? running.damaged : running.replaced).empty());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(fs::exists(told[0]));
        if (c.kept == Case::replaced) {
            EXPECT_EQ(contents(told[0]), written) << "kept byte for byte";
        }
        const std::vector<Instant> kept = sampleTimes(running.store);
        if (c.everyRowStays) {
            EXPECT_EQ(kept.size(), std::size_t(running.t - 1 - lost));
            EXPECT_EQ(running.store.incidents(TimeSpan(0, 1e6)).size(), 1u);
        } else {
            // The rows written since the file was written over stay at least, never the other
            // file's.
            ASSERT_FALSE(kept.empty());
            EXPECT_LE(kept.back(), running.t - 1);
            for (Instant t = firstAfter; t < running.t; ++t) {
                EXPECT_NE(std::find(kept.begin(), kept.end(), t), kept.end()) << t;
            }
        }
        EXPECT_EQ(SqliteDatabase::openReadOnly(running.log.string()).quickCheck(), "ok");
        EXPECT_TRUE(test::logStillKept(running.log));
    }
}

// Files put at the log's path one after another in one run: each is kept whole under a name of
// its own and told, never over an earlier one.
TEST(LogOtherProgramTest, EveryFilePutInPlaceIsKeptWholeUnderItsOwnName) {
    struct Case {
        const char* name;
        bool inPlace; // copied over the file, or renamed over its name
    };
    for (const Case c : {Case{"copied over the file", true}, Case{"renamed over it", false}}) {
        SCOPED_TRACE(c.name);
        RunningLog running;
        std::vector<std::string> put;
        for (Instant other = 1001; other <= 1003; ++other) {
            const fs::path backup = running.folder / "backup" / "log.sqlite";
            fs::create_directories(backup.parent_path());
            {
                LogStore store(backup);
                store.submit(sampleAt(other));
            }
            put.push_back(contents(backup));
            if (c.inPlace) {
                ASSERT_TRUE(inAnotherProcess(
                    [&] { std::ofstream(running.log, std::ios::binary) << put.back(); }));
            } else {
                fs::rename(backup, running.log);
            }
            fs::remove_all(backup.parent_path());
            running.cycle();
            running.cycle();
        }
        EXPECT_TRUE(running.damaged.empty());
        ASSERT_EQ(running.replaced.size(), put.size()) << "each told";
        std::set<std::string> names;
        for (std::size_t i = 0; i < put.size(); ++i) {
            names.insert(running.replaced[i]);
            EXPECT_EQ(contents(running.replaced[i]), put[i]) << "kept whole";
            EXPECT_EQ(sampleTimes(*LogStore::openForReading(running.replaced[i])),
                      std::vector<Instant>{Instant(1001 + i)});
        }
        EXPECT_EQ(names.size(), put.size()) << "each under a name of its own";
        if (!c.inPlace) {
            EXPECT_EQ(sampleTimes(running.store), timesUpTo(running.t - 1));
        }
    }
}

// Another program checkpointing the log: it holds SQLite's checkpointer lock (byte 121 of the
// shared-memory file on this system) until it is released (killed).
class Checkpointer {
public:
    explicit Checkpointer(const fs::path& log) {
        int ready[2];
        if (::pipe(ready) != 0) {
            throw std::runtime_error("pipe failed");
        }
        m_child = ::fork();
        if (m_child == 0) {
            ::alarm(60);
            const int fd = ::open((log.string() + "-shm").c_str(), O_RDWR);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = 121;
            lock.l_len = 1;
            char done = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 1 : 0;
            (void)!::write(ready[1], &done, 1);
            for (;;) {
                ::pause();
            }
        }
        char locked = 0;
        const bool taken = m_child > 0 && ::read(ready[0], &locked, 1) == 1 && locked == 1;
        ::close(ready[0]);
        ::close(ready[1]);
        if (!taken) {
            release();
            throw std::runtime_error("the checkpointer's lock could not be taken");
        }
    }
    ~Checkpointer() { release(); }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    void release() {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
            m_child = -1;
        }
    }

private:
    pid_t m_child = -1;
};

// A checkpoint under way may have written pages it has not recorded yet: while its lock is held
// the store takes the changed file for nothing else, its units wait, and go in once it is done.
TEST(LogOtherProgramTest, WhileAnotherProgramCheckpointsTheUnitsWait) {
    RunningLog running;
    {
        Checkpointer checkpointer(running.log);
        // What a checkpoint's first page written looks like from outside.
        fs::last_write_time(running.log,
                            fs::last_write_time(running.log) + std::chrono::seconds(5));
        const LogStore::Backlog waited = running.store.submit(sampleAt(running.t++));
        EXPECT_EQ(waited.waiting, 1u);
    }
    running.cycle();
    EXPECT_TRUE(running.damaged.empty());
    EXPECT_TRUE(running.replaced.empty());
    EXPECT_EQ(sampleTimes(running.store), timesUpTo(running.t - 1));
}

} // namespace
} // namespace skelvane
