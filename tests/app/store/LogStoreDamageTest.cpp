#include "DamagedLog.h"
#include "DiskShim.h"
#include "FolderFiles.h"
#include "LogKept.h"
#include "OtherProgram.h"
#include "SampleUnits.h"
#include "TempFolder.h"
#include "store/LogStore.h"
#include "store/SqliteDatabase.h"
#include "store/StoreTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace skelvane {
namespace {

namespace fs = std::filesystem;

// A log whose data fail the check is found so after the launch, by the first write (see
// LogStoreLaunchTest).
TEST(LogDamageTest, ADamagedLogAtLaunchIsKeptAsideWithItsJournalAndANewOneStarted) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& log)> damage;
    };
    const Case cases[] = {
        {"not a database",
         [](const fs::path& log) {
             // Larger than a page: SQLite deletes the write-ahead log of an empty file.
             std::ofstream(log) << std::string(8192, '?');
             std::ofstream(log.string() + "-wal") << "its write-ahead log";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path log = folder / "log.sqlite";
        c.damage(log);
        const std::string before = contents(log);
        const std::string walBefore = contents(log.string() + "-wal");

        LogStore::Opened opened = LogStore::openKeepingDamaged(log);
        ASSERT_FALSE(opened.keptAs.empty());
        EXPECT_EQ(fs::path(opened.keptAs).parent_path(), folder.path());
        EXPECT_EQ(contents(opened.keptAs), before);
        EXPECT_EQ(contents(opened.keptAs + "-wal"), walBefore);
        EXPECT_EQ(opened.store->submit(sampleAt(5)).waiting, 0u);
        EXPECT_EQ(sampleTimes(*opened.store), std::vector<Instant>{5});
    }
}

TEST(LogDamageTest, OnlyADamagedLogThatNoOtherCopyKeepsIsMovedAside) {
    TempFolder folder;
    const fs::path log = folder / "log.sqlite";
    {
        LogStore store(log);
        store.submit(sampleAt(1));
    }
    EXPECT_TRUE(LogStore::openKeepingDamaged(log).keptAs.empty());

    std::ofstream(log, std::ios::trunc) << "not a database";
    {
        const LogFileLock otherCopy(log.string() + ".lock");
        try {
            LogStore::openKeepingDamaged(log);
            ADD_FAILURE() << "opened a log another copy keeps";
        } catch (const LogStoreError& error) {
            EXPECT_EQ(error.kind(), LogStoreError::Kind::locked) << error.what();
        }
    }
    EXPECT_EQ(contents(log), "not a database");
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"log.sqlite", "log.sqlite.lock"}));
}

TEST(LogDamageTest, ALogDamagedWhileKeptIsSetAsideAndItsReadableRowsCarriedOver) {
    TempFolder folder;
    const fs::path log = folder / "log.sqlite";
    LogStore store(log);
    std::vector<std::string> told;
    store.onDamagedLogKept([&](const std::string& keptAs) { told.push_back(keptAs); });
    for (Instant t = 1; t <= 3; ++t) {
        store.submit(sampleAt(t));
    }
    test::damageTable(log, "blips");
    {
        // Another writer's commit makes the store read the file's pages again.
        SqliteDatabase other = SqliteDatabase::openFile(log.string());
        other.execute("INSERT INTO meta (\"key\", value) VALUES ('other', 1)");
    }
    const std::string damaged = contents(log);

    LogWrites unit = sampleAt(4);
    unit.blips.push_back(Blip{3, 4, 1, CycleCategory::down});
    const LogStore::Backlog backlog = store.submit(std::move(unit));
    EXPECT_EQ(backlog.waiting, 0u) << backlog.error;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(contents(told[0]), damaged);
    store.submit(sampleAt(5));

    const std::vector<Instant> all{1, 2, 3, 4, 5};
    EXPECT_EQ(sampleTimes(store), all);
    EXPECT_EQ(store.blips(TimeSpan(0, 10)).size(), 1u);
    EXPECT_EQ(sampleTimes(*LogStore::openForReading(log)), all);
}

// Reads have a connection of their own: damage one of them meets is mended at the next write
// too, though that write's rows touch no damaged table, and reads then answer from the new log.
TEST(LogDamageTest, DamageMetByAReadIsMendedAtTheNextWriteAndReadsFollowTheNewLog) {
    TempFolder folder;
    const fs::path log = folder / "log.sqlite";
    LogStore store(log);
    std::vector<std::string> told;
    store.onDamagedLogKept([&](const std::string& keptAs) { told.push_back(keptAs); });
    for (Instant t = 1; t <= 3; ++t) {
        LogWrites unit = sampleAt(t);
        if (t == 2) {
            // A row for the read to look up in the damaged table.
            unit.blips.push_back(Blip{1, 2, 1, CycleCategory::down});
        }
        store.submit(std::move(unit));
    }
    // Into the file, where the damage is done: the write-ahead log would hide it.
    SqliteDatabase::openFile(log.string()).execute("PRAGMA wal_checkpoint(TRUNCATE)");
    test::damageTable(log, "blips");
    {
        // Another writer's commit makes the store read the file's pages again.
        SqliteDatabase other = SqliteDatabase::openFile(log.string());
        other.execute("INSERT INTO meta (\"key\", value) VALUES ('other', 1)");
    }
    try {
        store.blips(TimeSpan(0, 10));
        ADD_FAILURE() << "the damaged table was read";
    } catch (const LogStoreError& error) {
        EXPECT_EQ(error.inWords(), StoreTexts::damaged) << error.what();
    }
    EXPECT_TRUE(told.empty()) << "a read mends nothing itself";

    const LogStore::Backlog backlog = store.submit(sampleAt(4));
    EXPECT_EQ(backlog.waiting, 0u) << backlog.error;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(fs::exists(told[0]));

    const std::vector<Instant> all{1, 2, 3, 4};
    EXPECT_EQ(sampleTimes(store), all);
    EXPECT_TRUE(store.blips(TimeSpan(0, 10)).empty())
        << "the new log's table reads; the damaged one's rows could not be carried over";
    EXPECT_EQ(store.reportInput(TimeSpan(0, 10), 0).samples.size(), all.size());
    EXPECT_EQ(sampleTimes(*LogStore::openForReading(log)), all);
}

// A log whose first page (where the schema's cells live) is damaged cannot be opened, but its
// rows are in pages of this program's own format: the new log started at launch has every one.
TEST(LogDamageTest, ALogWithItsFirstPageDamagedKeepsEveryRowAtLaunch) {
    TempFolder folder;
    const fs::path log = folder / "log.sqlite";
    const std::vector<Instant> all = [&] {
        LogStore store(log);
        LogWrites first = sampleAt(1);
        first.events.push_back(
            MonitorEvent{1, MonitorEvent::Kind::networkChange, std::string(3000, 'n')});
        store.submit(std::move(first));
        std::vector<Instant> times{1};
        for (Instant t = 2; t <= 600; ++t) {
            store.submit(sampleAt(t));
            times.push_back(t);
        }
        return times;
    }();
    {
        std::fstream file(log, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(1024 - 300);
        file << std::string(300, '\x5a');
    }
    const std::string damaged = contents(log);

    LogStore::Opened opened = LogStore::openKeepingDamaged(log);
    ASSERT_FALSE(opened.keptAs.empty());
    EXPECT_EQ(contents(opened.keptAs), damaged);
    EXPECT_EQ(opened.store->submit(sampleAt(601)).waiting, 0u);
    std::vector<Instant> expected = all;
    expected.push_back(601);
    EXPECT_EQ(sampleTimes(*opened.store), expected);
    EXPECT_EQ(opened.store->events(TimeSpan(0, 10)).size(), 1u);
}

// What happens to the folder, the lock file and the open log's companions while mending.
TEST(LogMendTest, AMendRemakesTheFolderAndTheLockAndKeepsNothingStale) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& log, const fs::path& folder)> upset;
        std::set<std::string> left; // the folder's files after the mends
    };
    const std::set<std::string> logFiles{"log.sqlite", "log.sqlite-shm", "log.sqlite-wal",
                                         "log.sqlite.lock"};
    std::set<std::string> withMoved = logFiles;
    withMoved.insert("moved");
    const Case cases[] = {
        {"the folder removed",
         [](const fs::path&, const fs::path& folder) { fs::remove_all(folder); }, logFiles},
        {"every file of the log removed",
         [](const fs::path& log, const fs::path&) {
             for (const char* suffix : {"", "-wal", "-shm", ".lock"}) {
                 fs::remove(log.string() + suffix);
             }
         },
         logFiles},
        {"moved away",
         [](const fs::path& log, const fs::path& folder) { fs::rename(log, folder / "moved"); },
         withMoved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder top;
        const fs::path folder = top / "data";
        fs::create_directory(folder);
        const fs::path log = folder / "log.sqlite";
        LogStore store(log);
        store.submit(sampleAt(1));
        // Three mends in a row.
        for (Instant t = 2; t <= 4; ++t) {
            c.upset(log, folder);
            const LogStore::Backlog backlog = store.submit(sampleAt(t));
            EXPECT_EQ(backlog.waiting, 0u) << backlog.error;
        }
        EXPECT_EQ(sampleTimes(store), (std::vector<Instant>{1, 2, 3, 4}));
        EXPECT_EQ(namesIn(folder), c.left);
        // The store holds the log's lock file again: a second copy cannot keep the same log.
        try {
            LogStore second(log);
            ADD_FAILURE() << "a second store opened the log";
        } catch (const LogStoreError& error) {
            EXPECT_EQ(error.kind(), LogStoreError::Kind::locked) << error.what();
        }
    }
}

TEST(LogMendTest, TheMovedLogHoldsEveryRowItHadWithoutItsWriteAheadLog) {
    TempFolder folder;
    const fs::path log = folder / "log.sqlite";
    LogStore store(log);
    for (Instant t = 1; t <= 3; ++t) {
        store.submit(sampleAt(t));
    }
    fs::rename(log, folder / "moved");
    store.submit(sampleAt(4));
    // Only the file: what a user copies elsewhere.
    fs::copy_file(folder / "moved", folder / "alone.sqlite");
    EXPECT_EQ(sampleTimes(*LogStore::openForReading(folder / "alone.sqlite")),
              (std::vector<Instant>{1, 2, 3}));
}

TEST(LogMendTest, AMendThatCannotOpenTheNewLogKeepsTheOldConnectionAndTriesAgain) {
    TempFolder folder;
    const fs::path log = folder / "log.sqlite";
    LogStore store(log);
    store.submit(sampleAt(1));
    fs::remove(log);
    // SQLite cannot read a journal that is a folder, so the new log at the path cannot be
    // opened.
    const fs::path obstacle = log.string() + "-journal";
    fs::create_directory(obstacle);
    const LogStore::Backlog failed = store.submit(sampleAt(2));
    EXPECT_EQ(failed.waiting, 1u);
    // The store is not closed: reads answer from the old connection.
    EXPECT_EQ(sampleTimes(store), std::vector<Instant>{1});

    fs::remove(obstacle);
    const LogStore::Backlog mended = store.submit(sampleAt(3));
    EXPECT_EQ(mended.waiting, 0u) << mended.error;
    EXPECT_EQ(sampleTimes(store), (std::vector<Instant>{1, 2, 3}));
    // The unfinished new log was only ours: nothing is kept aside.
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"log.sqlite", "log.sqlite-shm",
                                                             "log.sqlite-wal", "log.sqlite.lock"}));
}

// A page that cannot be read loses its own rows only; the open incident's row, lost with its
// page, is written whole by its next write.
TEST(LogDamageTest, ADamagedPageLosesOnlyItsRowsAndRowsStillBeingWrittenStartAnew) {
    TempFolder folder;
    const fs::path log = folder / "log.sqlite";
    LogStore store(log);
    const std::int64_t outage = store.newKey();
    Incident incident{IncidentKind::outage,      1, 1, std::nullopt, std::nullopt,
                      {{CycleState::ispDown, 1}}};
    constexpr Instant samples = 600;
    for (Instant t = 1; t <= samples; ++t) {
        LogWrites unit = sampleAt(t);
        if (t == 1) {
            unit.incidents.push_back({outage, incident});
        }
        store.submit(std::move(unit));
    }
    // Into the file, where the damage is done: the write-ahead log would hide it.
    SqliteDatabase::openFile(log.string()).execute("PRAGMA wal_checkpoint(TRUNCATE)");
    const int lost = test::damageMiddleLeaf(log, "samples");
    test::damageTable(log, "incidents");
    {
        // Another writer's commit makes the store read the file's pages again.
        SqliteDatabase other = SqliteDatabase::openFile(log.string());
        other.execute("INSERT INTO meta (\"key\", value) VALUES ('other', 1)");
    }
    EXPECT_THROW(sampleTimes(store), LogStoreError);

    incident.lastFailing = samples + 1;
    incident.end = samples + 1;
    incident.endReason = IncidentEnd::recovered;
    LogWrites unit = sampleAt(samples + 1);
    unit.incidents.push_back({outage, incident});
    const LogStore::Backlog backlog = store.submit(std::move(unit));
    EXPECT_EQ(backlog.waiting, 0u) << backlog.error;

    const std::vector<Instant> kept = sampleTimes(store);
    EXPECT_EQ(kept.size(), std::size_t(samples + 1 - lost));
    // The rows lost are the page's: one run in the middle.
    const auto gap = std::adjacent_find(kept.begin(), kept.end(),
                                        [](Instant a, Instant b) { return b - a > 1; });
    ASSERT_NE(gap, kept.end());
    EXPECT_EQ(*(gap + 1) - *gap, lost + 1);
    EXPECT_EQ(kept.front(), 1);
    EXPECT_EQ(kept.back(), samples + 1);
    const std::vector<StoredIncident> incidents = store.incidents(TimeSpan(0, 1e6));
    ASSERT_EQ(incidents.size(), 1u);
    EXPECT_EQ(incidents[0].incident.end, std::optional<Instant>(samples + 1));
}

// Another program that changes the log file but not what it holds (its time, a checkpoint, one
// that a reader stops short) leaves the log where it is: nothing is kept aside, nobody is told.
TEST(LogMendTest, AFileChangedThatStillHoldsTheLogGoesOnAsTheLog) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& log, LogStore& store, Instant& t)> change;
        bool pageOneChanged; // what the file's header says changes too
    };
    const Case cases[] = {
        {"a new time",
         [](const fs::path& log, LogStore&, Instant&) {
             fs::last_write_time(log, fs::last_write_time(log) + std::chrono::seconds(5));
         },
         false},
        {"a checkpoint",
         [](const fs::path& log, LogStore&, Instant&) {
             ASSERT_TRUE(inAnotherProgram(log, "PRAGMA wal_checkpoint"));
         },
         true},
        {"a checkpoint that empties the write-ahead log",
         [](const fs::path& log, LogStore&, Instant&) {
             ASSERT_TRUE(inAnotherProgram(log, "PRAGMA wal_checkpoint(TRUNCATE)"));
         },
         true},
        {"a checkpoint a reader stops short",
         [](const fs::path& log, LogStore& store, Instant& t) {
             OtherProgram reader(log, "BEGIN; SELECT count(*) FROM samples");
             for (const Instant end = t + 100; t < end; ++t) {
                 store.submit(sampleAt(t));
             }
             ASSERT_TRUE(inAnotherProgram(log, "PRAGMA wal_checkpoint"));
             ASSERT_TRUE(reader.release());
         },
         false},
        {"another program's row and a checkpoint",
         [](const fs::path& log, LogStore&, Instant&) {
             // Long enough to take pages of its own: page 1 counts them.
             ASSERT_TRUE(
                 inAnotherProgram(log, "INSERT INTO events (time, kind, detail) VALUES (0, 'note', "
                                       "printf('%.3000c', 'x')); PRAGMA wal_checkpoint"));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path log = folder / "log.sqlite";
        LogStore store(log);
        std::vector<std::string> told;
        store.onDamagedLogKept([&](const std::string& keptAs) { told.push_back(keptAs); });
        store.onReplacedLogKept([&](const std::string& keptAs) { told.push_back(keptAs); });
        Instant t = 1;
        for (; t <= 100; ++t) {
            store.submit(sampleAt(t));
        }
        const auto inode = [&] {
            struct stat info {};
            ::stat(log.c_str(), &info);
            return info.st_ino;
        };
        const ino_t before = inode();
        // Through SQLite: this process keeps the log, and closing a file of it would drop its
        // locks.
        const auto header = [&] { return SqliteDatabase::openReadOnly(log.string()).fileHeader(); };
        const std::string headerBefore = header();
        const auto changedBefore = fs::last_write_time(log);
        c.change(log, store, t);
        EXPECT_NE(fs::last_write_time(log), changedBefore);
        EXPECT_EQ(header() != headerBefore, c.pageOneChanged);
        for (const Instant end = t + 3; t < end; ++t) {
            const LogStore::Backlog backlog = store.submit(sampleAt(t));
            EXPECT_EQ(backlog.waiting, 0u) << backlog.error;
        }
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(inode(), before);
        EXPECT_EQ(namesIn(folder.path()),
                  (std::set<std::string>{"log.sqlite", "log.sqlite-shm", "log.sqlite-wal",
                                         "log.sqlite.lock"}));
        std::vector<Instant> all;
        for (Instant i = 1; i < t; ++i) {
            all.push_back(i);
        }
        EXPECT_EQ(sampleTimes(store), all);
        EXPECT_EQ(sampleTimes(*LogStore::openForReading(log)), all);
        EXPECT_TRUE(test::logStillKept(log));
    }
}

// Another program writes over the log file in place (as `cp` does): a sound log put there is
// kept as it is, alone, under the replaced name, and anything else under the damaged name; the
// new log gets the rows of the store's own write-ahead log, never a row of the other file's.
TEST(LogMendTest, AFileWrittenOverTheLogIsKeptWholeAndTheLogGoesOnFromItsOwnJournal) {
    struct Case {
        const char* name;
        // What is written over the log file, made while the log holds the sample at 1.
        std::function<std::string(const fs::path& folder, const fs::path& log)> other;
        bool sound;
        std::vector<Instant> otherSamples;
    };
    const Case cases[] = {
        {"an older copy of this log",
         [](const fs::path& folder, const fs::path& log) {
             const fs::path older = folder / "older.sqlite";
             SqliteDatabase reader = SqliteDatabase::openReadOnly(log.string());
             SqliteDatabase copy = SqliteDatabase::openFile(older.string());
             reader.backupTo(copy);
             copy.close();
             return contents(older);
         },
         true, std::vector<Instant>{1}},
        {"another log",
         [](const fs::path& folder, const fs::path&) {
             const fs::path backup = folder / "backup" / "log.sqlite";
             fs::create_directory(backup.parent_path());
             {
                 LogStore other(backup);
                 other.submit(sampleAt(101));
                 other.submit(sampleAt(102));
             }
             return contents(backup);
         },
         true, std::vector<Instant>{101, 102}},
        {"no database",
         [](const fs::path&, const fs::path&) { return std::string(8192, '?'); },
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path log = folder / "log.sqlite";
        LogStore store(log);
        std::vector<std::string> damaged;
        std::vector<std::string> replaced;
        store.onDamagedLogKept([&](const std::string& keptAs) { damaged.push_back(keptAs); });
        store.onReplacedLogKept([&](const std::string& keptAs) { replaced.push_back(keptAs); });
        store.submit(sampleAt(1));
        const std::string written = c.other(folder.path(), log);
        // Rows 1 and 2 in the file alone, then 3 in the write-ahead log only, on the page that
        // holds them all.
        store.submit(sampleAt(2));
        ASSERT_TRUE(inAnotherProgram(log, "PRAGMA wal_checkpoint(TRUNCATE)"));
        LogWrites third = sampleAt(3);
        // Longer than a page holds: the rest goes on in overflow pages.
        const MonitorEvent event{3, MonitorEvent::Kind::networkChange, std::string(3000, 'n')};
        third.events.push_back(event);
        store.submit(std::move(third));
        // Opened and truncated, not replaced: the file keeps its inode.
        ASSERT_TRUE(inAnotherProcess([&] { std::ofstream(log, std::ios::binary) << written; }));

        for (Instant t = 4; t <= 5; ++t) {
            const LogStore::Backlog backlog = store.submit(sampleAt(t));
            EXPECT_EQ(backlog.waiting, 0u) << backlog.error;
        }
        const std::vector<std::string>& told = c.sound ? replaced : damaged;
        EXPECT_TRUE((c.sound ? damaged : replaced).empty());
        ASSERT_EQ(told.size(), 1u) << "told once";
        EXPECT_NE(told[0].find(c.sound ? "log.sqlite.replaced-" : "log.sqlite.damaged-"),
                  std::string::npos)
            << told[0];
        EXPECT_EQ(contents(told[0]), written) << "kept byte for byte";
        EXPECT_FALSE(fs::exists(told[0] + "-wal")) << "kept on its own";
        if (c.sound) {
            EXPECT_EQ(sampleTimes(*LogStore::openForReading(told[0])), c.otherSamples);
        }

        const std::vector<Instant> all{1, 2, 3, 4, 5};
        EXPECT_EQ(sampleTimes(store), all);
        EXPECT_EQ(store.events(TimeSpan(0, 10)), std::vector<MonitorEvent>{event});
        EXPECT_EQ(SqliteDatabase::openReadOnly(log.string()).quickCheck(), "ok");
        EXPECT_EQ(sampleTimes(*LogStore::openForReading(log)), all);
        EXPECT_TRUE(test::logStillKept(log));
    }
}

// A read never waits for a mend: it reads the file being mended, whose rows the store holds,
// until the new one stands at the path.
TEST(LogMendTest, AReadDuringAMendStalledOnTheDiskAnswersAtOnce) {
    DiskShim disk;
    TempFolder folder;
    const fs::path log = folder / "log.sqlite";
    LogStore store(log);
    store.submit(sampleAt(1));
    store.submit(sampleAt(2));
    fs::remove(log);

    disk.stall();
    LogStore::Backlog backlog;
    std::thread mend([&] { backlog = store.submit(sampleAt(3)); });
    const bool held = disk.waitForAHeldSync(std::chrono::seconds(10));
    const auto start = std::chrono::steady_clock::now();
    std::vector<Instant> during;
    try {
        during = sampleTimes(store);
    } catch (const LogStoreError& error) {
        ADD_FAILURE() << error.what();
    }
    const auto took = std::chrono::steady_clock::now() - start;
    const bool stillMending = disk.holdingASync();
    disk.release();
    mend.join();

    EXPECT_TRUE(held) << "the mend syncs the new log";
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_TRUE(stillMending);
    EXPECT_EQ(during, (std::vector<Instant>{1, 2}));
    EXPECT_EQ(backlog.waiting, 0u) << backlog.error;
    EXPECT_EQ(sampleTimes(store), (std::vector<Instant>{1, 2, 3}));
}

// The lock file alone removed, or replaced by another file: the next submit takes it again, so
// that a second copy (one with another runtime folder) cannot keep the same log.
TEST(LogMendTest, ALockFileRemovedOrReplacedIsTakenAgainAtTheNextSubmit) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& lock)> upset;
    };
    const Case cases[] = {
        {"removed", [](const fs::path& lock) { fs::remove(lock); }},
        {"replaced",
         [](const fs::path& lock) {
             std::ofstream(lock.string() + ".new") << "";
             fs::rename(lock.string() + ".new", lock);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path log = folder / "log.sqlite";
        LogStore store(log);
        store.submit(sampleAt(1));
        c.upset(log.string() + ".lock");
        const LogStore::Backlog backlog = store.submit(sampleAt(2));
        EXPECT_EQ(backlog.waiting, 0u) << backlog.error;
        try {
            LogStore second(log);
            ADD_FAILURE() << "a second store opened the log";
        } catch (const LogStoreError& error) {
            EXPECT_EQ(error.kind(), LogStoreError::Kind::locked) << error.what();
        }
        EXPECT_EQ(sampleTimes(store), (std::vector<Instant>{1, 2}));
    }
}

} // namespace
} // namespace skelvane
