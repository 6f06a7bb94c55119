#include "DamagedLog.h"
#include "SampleUnits.h"
#include "TempFolder.h"
#include "store/LogStore.h"
#include "store/SqliteDatabase.h"
#include "store/StoreTexts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace skelvane {
namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

} // namespace
} // namespace skelvane
