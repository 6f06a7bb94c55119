/*
 * Checks that groups of writes handed to the store as one unit reach the log complete and in
 * order, even when the file is locked or disappears. Keys taken beforehand link the units: the
 * first one to use a key inserts a row, later ones change it. When a unit can't be written it
 * waits in the store, and submit reports how many wait, how many were given up and the last error.
 * The tests bring this about with a second connection that holds the write lock, or by upsetting
 * the file itself.
 */
#include "SampleUnits.h"
#include "TempFolder.h"
#include "store/LogStore.h"
#include "store/SqliteDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace skelvane {
namespace {

namespace fs = std::filesystem;

// Both ends are included, so timesFrom(1, 5) has five entries.
std::vector<Instant> timesFrom(Instant first, Instant last) {
    std::vector<Instant> times;
    for (Instant t = first; t <= last; ++t) {
        times.push_back(t);
    }
    return times;
}

TEST(LogStoreUnitsTest, KeysNameTheRowsTheirFirstWriteInserted) {
    auto store = LogStore::inMemory();
    // Keys are handed out before any row exists, so one unit can hold a new row and a later unit
    // can refer to it without reading an id back.
    const std::int64_t span = store->newKey();
    const std::int64_t incident = store->newKey();
    const std::int64_t context = store->newKey();
    Incident outage{IncidentKind::outage, 10,           10,
                    std::nullopt,         std::nullopt, {{CycleState::ispDown, 1}}};

    LogWrites first = sampleAt(10);
    first.events.push_back({10, MonitorEvent::Kind::launch, std::nullopt});
    NetworkContext wired;
    wired.time = 10;
    wired.linkKind = "ethernet";
    first.contexts.push_back({context, wired});
    first.spans.push_back({span, 10});
    first.incidents.push_back({incident, outage});
    EXPECT_EQ(store->submit(std::move(first)).waiting, 0u);

    outage.lastFailing = 12;
    outage.end = 14;
    outage.endReason = IncidentEnd::recovered;
    LogWrites second = sampleAt(12);
    // The same key again moves the end of the span to 12 instead of starting a second span.
    second.spans.push_back({span, 12});
    second.incidents.push_back({incident, outage});
    second.publicNetworks.push_back({context, "203.0.113.9", "Example"});
    second.blips.push_back(Blip{11, 12, 1, CycleCategory::down});
    EXPECT_EQ(store->submit(std::move(second)).waiting, 0u);

    const TimeSpan all(0, 100);
    EXPECT_EQ(store->spans(all), std::vector<TimeSpan>{TimeSpan(10, 12)});
    const auto incidents = store->incidents(all);
    ASSERT_EQ(incidents.size(), 1u);
    EXPECT_EQ(incidents[0].incident, outage);
    const auto contexts = store->contexts(all);
    ASSERT_EQ(contexts.size(), 1u);
    EXPECT_EQ(contexts[0].publicIP, "203.0.113.9");
    EXPECT_EQ(store->blips(all).size(), 1u);
    EXPECT_EQ(store->events(all).size(), 1u);
    EXPECT_EQ(sampleTimes(*store), (std::vector<Instant>{10, 12}));
}

// Another connection holds the log's write lock, as another process would.
class LockedLogTest : public ::testing::Test {
protected:
    void lock() {
        // BEGIN IMMEDIATE takes SQLite's write lock at once rather than at the first write, and it
        // is held until COMMIT.
        holder.execute("BEGIN IMMEDIATE; INSERT INTO events (time, kind) VALUES (0, 'launch')");
    }
    void release() { holder.execute("COMMIT"); }

    TempFolder folder;
    fs::path path = folder / "log.sqlite";
    LogStore store{path};
    SqliteDatabase holder = SqliteDatabase::openFile(path.string());
};

TEST_F(LockedLogTest, UnitsWaitInOrderWithoutWaitingForTheLock) {
    store.submit(sampleAt(1));
    lock();
    for (Instant t = 2; t <= 4; ++t) {
        const LogStore::Backlog backlog = store.submit(sampleAt(t));
        // Sample 1 was written before the lock, so after sample t the units 2 to t are waiting: t
        // - 1 of them.
        EXPECT_EQ(backlog.waiting, static_cast<std::size_t>(t - 1));
        EXPECT_NE(backlog.error.find("locked"), std::string::npos) << backlog.error;
    }
    // Readers are not held up by the other writer.
    EXPECT_EQ(sampleTimes(store), std::vector<Instant>{1});

    release();
    // One call writes the three waiting units first and then its own, and clears the error.
    const LogStore::Backlog backlog = store.submit(sampleAt(5));
    EXPECT_EQ(backlog.waiting, 0u);
    EXPECT_EQ(backlog.error, "");
    EXPECT_EQ(sampleTimes(store), timesFrom(1, 5));
}

TEST_F(LockedLogTest, TheOldestUnitIsGivenUpBeyondTheCap) {
    lock();
    LogStore::Backlog backlog;
    for (std::size_t i = 1; i <= LogStore::maxWaiting + 2; ++i) {
        backlog = store.submit(sampleAt(static_cast<Instant>(i)));
    }
    EXPECT_EQ(backlog.waiting, LogStore::maxWaiting);
    // The count adds up over calls: each of the last two submits pushed out one unit, samples 1
    // and 2.
    EXPECT_EQ(backlog.dropped, 2u);
    release();
    // An empty unit adds no rows but still makes the store write what is waiting.
    backlog = store.submit({});
    EXPECT_EQ(backlog.waiting, 0u);
    EXPECT_EQ(sampleTimes(store), timesFrom(3, LogStore::maxWaiting + 2));
}

TEST_F(LockedLogTest, AWaitingWriteTakesTheLockOnceFreed) {
    lock();
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        release();
    });
    // With true the call waits for the lock instead of queueing the unit. The other thread frees
    // it after 200 ms, and this thread leaves holder alone meanwhile.
    const LogStore::Backlog backlog = store.submit(sampleAt(1), true);
    releaser.join();
    EXPECT_EQ(backlog.waiting, 0u);
}

// The log file is deleted, moved away or replaced while the store keeps it open.
TEST(LogStoreMendTest, ALogGoneFromItsPathIsWrittenAnewThereWithEveryRow) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& log, const fs::path& folder)> upset;
        bool damagedKept;
    };
    const Case cases[] = {
        {"deleted", [](const fs::path& log, const fs::path&) { fs::remove(log); }, false},
        {"moved away",
         [](const fs::path& log, const fs::path& folder) { fs::rename(log, folder / "moved"); },
         false},
        {"replaced with garbage",
         [](const fs::path& log, const fs::path& folder) {
             // The garbage is written beside the log and renamed over it, so the path names a
             // different file while the one the store has open stays intact. The temporary stream
             // is closed at the end of this statement, before the rename.
             std::ofstream(folder / "garbage") << "not a database";
             fs::rename(folder / "garbage", log);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path log = folder / "log.sqlite";
        {
            LogStore store(log);
            for (Instant t = 1; t <= 3; ++t) {
                store.submit(sampleAt(t));
            }
            c.upset(log, folder.path());
            // This submit has to notice the change and bring rows 1 to 3 along into the new file,
            // not just add its own.
            const LogStore::Backlog backlog = store.submit(sampleAt(4));
            EXPECT_EQ(backlog.waiting, 0u) << backlog.error;
            store.submit(sampleAt(5));
            EXPECT_EQ(sampleTimes(store), timesFrom(1, 5));
        }
        // What another opener of the path finds.
        LogStore reopened(log);
        EXPECT_EQ(sampleTimes(reopened), timesFrom(1, 5));
        std::vector<std::string> damaged;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            // True only for names that begin with this prefix, which leaves out the log and the
            // file called "moved".
            if (name.rfind("log.sqlite.damaged-", 0) == 0) {
                damaged.push_back(name);
            }
        }
        // A foreign file found at the path is set aside with its content, not overwritten; in the
        // other cases nothing was there to keep.
        ASSERT_EQ(damaged.size(), c.damagedKept ? 1u : 0u);
        if (c.damagedKept) {
            std::ifstream kept(folder / damaged[0]);
            std::string text;
            std::getline(kept, text);
            EXPECT_EQ(text, "not a database");
        }
    }
}

} // namespace
} // namespace skelvane
