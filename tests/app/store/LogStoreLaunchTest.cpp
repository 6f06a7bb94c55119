#include "DamagedLog.h"
#include "FolderFiles.h"
#include "OtherProgram.h"
#include "SampleUnits.h"
#include "TempFolder.h"
#include "store/LogStore.h"
#include "store/SqliteDatabase.h"
#include "store/StoreTexts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace skelvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The files in the folder but a write-ahead log's and its shared memory (an open leaves them).
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with("-wal") && !name.ends_with("-shm")) {
            names.insert(name);
        }
    }
    return names;
}

// A log at launch that another program holds longer than any wait for a lock is opened all the
// same: the cycles wait in memory meanwhile, said to be waiting for the other program, and reach
// the file once it lets go. Never a run in memory only.
TEST(LogStoreLaunchTest, ALogAnotherProgramHoldsAtLaunchIsWaitedForAndWritten) {
    struct Case {
        const char* name;
        const char* journal;
        const char* begin;
    };
    const Case cases[] = {
        {"write-ahead log, a write under way", "WAL", "BEGIN IMMEDIATE"},
        {"rollback journal, the file locked whole", "DELETE",
         "BEGIN EXCLUSIVE; SELECT count(*) FROM samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path log = folder / "log.sqlite";
        {
            LogStore store(log);
            store.submit(sampleAt(1));
        }
        SqliteDatabase::openFile(log.string())
            .execute(std::string("PRAGMA journal_mode = ") + c.journal);

        OtherProgram other(log, c.begin);
        const LogStore::Opened opened = LogStore::openKeepingDamaged(log);
        ASSERT_TRUE(opened.store);
        EXPECT_TRUE(opened.keptAs.empty());
        LogStore& store = *opened.store;
        // Longer than a write waits for a lock.
        const auto until = std::chrono::steady_clock::now() + 6s;
        Instant t = 2;
        while (std::chrono::steady_clock::now() < until) {
            const LogStore::Backlog backlog = store.submit(sampleAt(t));
            EXPECT_EQ(backlog.waiting, std::size_t(t - 1));
            EXPECT_EQ(backlog.errorInWords, StoreTexts::inUse) << backlog.error;
            ++t;
            std::this_thread::sleep_for(500ms);
        }
        ASSERT_TRUE(other.release());

        const LogStore::Backlog backlog = store.submit(sampleAt(t));
        EXPECT_EQ(backlog.waiting, 0u) << backlog.error;
        std::vector<Instant> all;
        for (Instant i = 1; i <= t; ++i) {
            all.push_back(i);
        }
        EXPECT_EQ(sampleTimes(*LogStore::openForReading(log)), all);
        EXPECT_EQ(sampleTimes(store), all);
    }
}

// Reads while the log is not open yet answer at once, with nothing, and never wait.
TEST(LogStoreLaunchTest, ReadsBeforeTheLogIsOpenFailAtOnce) {
    TempFolder folder;
    const fs::path log = folder / "log.sqlite";
    {
        LogStore store(log);
        store.submit(sampleAt(1));
    }
    SqliteDatabase::openFile(log.string()).execute("PRAGMA journal_mode = DELETE");
    OtherProgram other(log, "BEGIN EXCLUSIVE; SELECT count(*) FROM samples");
    const LogStore::Opened opened = LogStore::openKeepingDamaged(log);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(sampleTimes(*opened.store), LogStoreError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    ASSERT_TRUE(other.release());
    EXPECT_EQ(opened.store->submit(sampleAt(2)).waiting, 0u);
    EXPECT_EQ(sampleTimes(*opened.store), (std::vector<Instant>{1, 2}));
}

// The tray program's store is made before its log is opened, on the thread that writes: reads
// wait for the opening meanwhile. A log opened so is kept on disk, a file that is no database
// kept aside first; one that cannot be opened throws, and the run is kept in memory, as a
// launch that could not open its log always did.
TEST(LogStoreLaunchTest, AStoreOpenedLaterKeepsItsLogOrTheRunInMemory) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& folder)> where;
        bool onDisk;
        bool keptAside;
        std::optional<LogStoreError::Kind> failure;
    };
    std::optional<LogStore> copy; // another copy keeping the log
    const Case cases[] = {
        {"a new log", [](const fs::path& folder) { return folder / "log.sqlite"; }, true, false,
         std::nullopt},
        {"no database",
         [](const fs::path& folder) {
             std::ofstream(folder / "log.sqlite") << "not a database";
             return folder / "log.sqlite";
         },
         true, true, std::nullopt},
        {"kept by another copy",
         [&copy](const fs::path& folder) {
             copy.emplace(folder / "log.sqlite");
             return folder / "log.sqlite";
         },
         false, false, LogStoreError::Kind::locked},
        {"no folder for it",
         [](const fs::path& folder) {
             std::ofstream(folder / "file") << "not a folder";
             AppPaths paths;
             paths.dataHome = (folder / "file").string();
             return LogStore::defaultURL(paths);
         },
         false, false, LogStoreError::Kind::folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::unique_ptr<LogStore> store = LogStore::unopened();
        EXPECT_FALSE(store->waitUntilOpen(0ms));
        std::string keptAs;
        std::optional<LogStoreError::Kind> failure;
        std::thread writing([&] {
            try {
                keptAs = store->openLater([&] { return c.where(folder.path()); });
            } catch (const LogStoreError& error) {
                failure = error.kind();
            }
            store->submit(sampleAt(1));
        });
        // A reader waits for the opening, however it ends.
        EXPECT_TRUE(store->waitUntilOpen(10s));
        writing.join();
        EXPECT_EQ(sampleTimes(*store), std::vector<Instant>{1});
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(!keptAs.empty(), c.keptAside) << keptAs;
        EXPECT_EQ(store->lockFile().empty(), !c.onDisk);
        if (c.onDisk) {
            EXPECT_EQ(sampleTimes(*LogStore::openForReading(folder / "log.sqlite")),
                      std::vector<Instant>{1});
        }
        copy.reset();
    }
}

// SQLite calls a schema it cannot parse (here a view in a newer SQLite's syntax) "malformed",
// as it does damage; the log is refused as one of a newer format and left as it is.
TEST(LogStoreLaunchTest, ASchemaThisProgramCannotReadIsRefusedAndLeftInPlace) {
    TempFolder folder;
    const fs::path log = folder / "log.sqlite";
    {
        LogStore store(log);
        store.submit(sampleAt(1));
    }
    {
        SqliteDatabase db = SqliteDatabase::openFile(log.string());
        db.execute("PRAGMA writable_schema = ON");
        db.execute("INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES "
                   "('view', 'thousands', 'thousands', 0, 'CREATE VIEW thousands AS SELECT "
                   "1_000')");
    }
    {
        // Only where this SQLite cannot parse it: a newer one may.
        try {
            SqliteDatabase::openReadOnly(log.string());
            GTEST_SKIP() << "this SQLite reads the view's syntax";
        } catch (const LogStoreError&) {
        }
    }
    const std::string before = contents(log);
    const std::set<std::string> names = namesIn(folder.path());

    for (const bool atLaunch : {true, false}) {
        SCOPED_TRACE(atLaunch ? "at launch" : "opened for writing");
        try {
            if (atLaunch) {
                LogStore::openKeepingDamaged(log);
            } else {
                LogStore store(log);
            }
            ADD_FAILURE() << "opened a log whose schema it cannot read";
        } catch (const LogStoreError& error) {
            EXPECT_EQ(error.kind(), LogStoreError::Kind::open);
            EXPECT_NE(std::string(error.what()).find("its format is newer than this program's"),
                      std::string::npos)
                << error.what();
            EXPECT_NE(std::string(error.what()).find(log.string()), std::string::npos);
        }
        EXPECT_EQ(contents(log), before);
        EXPECT_EQ(namesIn(folder.path()), names);
    }
}

// A log whose data fail the check at launch is found so by the first write, on the thread that
// writes: its readable rows go to a new log, the damaged file is kept aside as it was, and the
// user is told once.
TEST(LogStoreLaunchTest, ALogFailingItsCheckAtLaunchIsMendedByTheFirstWrite) {
    TempFolder folder;
    const fs::path log = folder / "log.sqlite";
    {
        LogStore store(log);
        LogWrites unit = sampleAt(1);
        unit.blips.push_back(Blip{0, 1, 1, CycleCategory::down});
        store.submit(std::move(unit));
    }
    test::damageTable(log, "blips");
    const std::string before = contents(log);

    LogStore::Opened opened = LogStore::openKeepingDamaged(log);
    EXPECT_TRUE(opened.keptAs.empty());
    std::vector<std::string> told;
    opened.store->onDamagedLogKept([&](const std::string& keptAs) { told.push_back(keptAs); });
    EXPECT_EQ(contents(log), before); // nothing checked or written yet

    EXPECT_EQ(opened.store->submit(sampleAt(2)).waiting, 0u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(fs::path(told[0]).parent_path(), folder.path());
    EXPECT_EQ(contents(told[0]), before);
    EXPECT_EQ(sampleTimes(*opened.store), (std::vector<Instant>{1, 2}));
    opened.store->submit(sampleAt(3));
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(sampleTimes(*LogStore::openForReading(log)), (std::vector<Instant>{1, 2, 3}));
}

// A log held at launch is read once the other program lets go, and what is found then is handled
// as at launch: a file that is no database is kept aside and a new log started, said once; a
// schema this program cannot read is refused, left as it is, and said once.
TEST(LogStoreLaunchTest, WhatAHeldLogTurnsOutToBeOnceLetGoIsHandledAsAtLaunch) {
    TempFolder folder;
    const fs::path log = folder / "log.sqlite";
    {
        LogStore store(log);
        store.submit(sampleAt(1));
    }
    SqliteDatabase::openFile(log.string()).execute("PRAGMA journal_mode = DELETE");

    {
        SCOPED_TRACE("no database");
        OtherProgram other(log, "BEGIN EXCLUSIVE; SELECT count(*) FROM samples");
        const LogStore::Opened opened = LogStore::openKeepingDamaged(log);
        EXPECT_TRUE(opened.keptAs.empty());
        std::vector<std::string> told;
        opened.store->onDamagedLogKept([&](const std::string& keptAs) { told.push_back(keptAs); });
        ASSERT_TRUE(other.release());
        // What the other program left: larger than a page, in place.
        const std::string garbage(8192, '?');
        std::ofstream(log, std::ios::binary | std::ios::trunc) << garbage;

        const LogStore::Backlog backlog = opened.store->submit(sampleAt(2));
        EXPECT_EQ(backlog.waiting, 0u) << backlog.error;
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(fs::path(told[0]).parent_path(), folder.path());
        EXPECT_EQ(contents(told[0]), garbage);
        opened.store->submit(sampleAt(3));
        EXPECT_EQ(told.size(), 1u);
        EXPECT_EQ(sampleTimes(*opened.store), (std::vector<Instant>{2, 3}));
        EXPECT_EQ(sampleTimes(*LogStore::openForReading(log)), (std::vector<Instant>{2, 3}));
    }
    {
        SCOPED_TRACE("a schema this program cannot read");
        SqliteDatabase::openFile(log.string()).execute("PRAGMA journal_mode = DELETE");
        OtherProgram other(log, "BEGIN EXCLUSIVE; SELECT count(*) FROM samples");
        const LogStore::Opened opened = LogStore::openKeepingDamaged(log);
        int refusals = 0;
        std::vector<std::string> kept;
        opened.store->onLogRefused([&] { ++refusals; });
        opened.store->onDamagedLogKept([&](const std::string& keptAs) { kept.push_back(keptAs); });
        ASSERT_TRUE(other.release());
        {
            SqliteDatabase db = SqliteDatabase::openFile(log.string());
            db.execute("PRAGMA writable_schema = ON");
            db.execute("INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES "
                       "('view', 'thousands', 'thousands', 0, 'CREATE VIEW thousands AS SELECT "
                       "1_000')");
        }
        try {
            SqliteDatabase::openReadOnly(log.string());
            GTEST_SKIP() << "this SQLite reads the view's syntax";
        } catch (const LogStoreError&) {
        }
        const std::string before = contents(log);
        for (const std::size_t waiting : {1u, 2u}) {
            const LogStore::Backlog backlog = opened.store->submit(sampleAt(4));
            EXPECT_EQ(backlog.waiting, waiting);
            EXPECT_NE(backlog.error.find("its format is newer than this program's"),
                      std::string::npos)
                << backlog.error;
        }
        EXPECT_EQ(refusals, 1) << "said once";
        EXPECT_TRUE(kept.empty());
        EXPECT_EQ(contents(log), before);
    }
}

// A damaged log of an older format is mended into a new log of this program's format: the
// columns and tables it lacks take their defaults.
TEST(LogStoreLaunchTest, ADamagedLogOfAnOlderFormatIsMendedIntoTheCurrentOne) {
    TempFolder folder;
    const fs::path log = folder / "log.sqlite";
    {
        LogStore store(log);
        LogWrites unit = sampleAt(1);
        unit.blips.push_back(Blip{0, 1, 1, CycleCategory::down});
        store.submit(std::move(unit));
        store.submit(sampleAt(2));
    }
    {
        // Back to the first format: no roll-up column, no meta table.
        SqliteDatabase db = SqliteDatabase::openFile(log.string());
        db.execute("ALTER TABLE samples DROP COLUMN cycles");
        db.execute("DROP TABLE meta");
        db.execute("DELETE FROM schema_migrations WHERE identifier = 'v2-rollup'");
    }
    test::damageTable(log, "blips");

    LogStore::Opened opened = LogStore::openKeepingDamaged(log);
    std::vector<std::string> told;
    opened.store->onDamagedLogKept([&](const std::string& keptAs) { told.push_back(keptAs); });
    const LogStore::Backlog backlog = opened.store->submit(sampleAt(3));
    EXPECT_EQ(backlog.waiting, 0u) << backlog.error;
    EXPECT_EQ(told.size(), 1u);
    const std::vector<Instant> all{1, 2, 3};
    EXPECT_EQ(sampleTimes(*opened.store), all);
    const std::unique_ptr<LogStore> reader = LogStore::openForReading(log);
    EXPECT_EQ(sampleTimes(*reader), all);
    for (const StoredSample& sample : reader->samples(TimeSpan(0, 10))) {
        EXPECT_EQ(sample.cycles, 1);
    }
}

} // namespace
} // namespace skelvane
