#include "DiskShim.h"
#include "TempFolder.h"
#include "store/LogStore.h"
#include "store/SqliteDatabase.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <thread>

namespace skelvane {
namespace {

// A log on a disk without shared memory keeps a rollback journal instead of a write-ahead log,
// and there another process's reader holds up a commit, and its writer holds up reads.
TEST(LogStoreJournalTest, ALockMetAtTheCommitOrInAReadIsWaitedFor) {
    DiskShim disk(std::chrono::seconds(20), false);
    TempFolder folder;
    const std::string path = (folder / "log.sqlite").string();
    LogStore store(path);
    SqliteDatabase other = SqliteDatabase::openFile(path);
    ASSERT_EQ(other.queryText("PRAGMA journal_mode"), "delete");

    struct Case {
        const char* name;
        const char* hold; // what the other process does
        std::function<void()> call;
    };
    const Case cases[] = {
        {"a write's commit meets a reader", "BEGIN; SELECT count(*) FROM events",
         [&] {
             store.insert(MonitorEvent{1, MonitorEvent::Kind::launch, std::nullopt});
         }},
        {"a read meets a writer", "BEGIN EXCLUSIVE",
         [&] { EXPECT_EQ(store.events(TimeSpan(0, 10)).size(), 1u); }},
        {"a unit's commit meets a reader, when asked to wait", "BEGIN; SELECT count(*) FROM events",
         [&] {
             LogWrites unit;
             unit.events.push_back(MonitorEvent{2, MonitorEvent::Kind::quit, std::nullopt});
             EXPECT_EQ(store.submit(std::move(unit), true).waiting, 0u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other.execute(c.hold);
        const int refused = disk.refusedLocks();
        std::exception_ptr failure;
        std::thread caller([&] {
            try {
                c.call();
            } catch (...) {
                failure = std::current_exception();
            }
        });
        // Let go once the call met the lock (or failed on it).
        EXPECT_TRUE(disk.waitForRefusedLocks(refused, std::chrono::seconds(10)));
        other.execute("COMMIT");
        caller.join();
        try {
            if (failure) {
                std::rethrow_exception(failure);
            }
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
    EXPECT_EQ(store.events(TimeSpan(0, 10)).size(), 2u);
}

} // namespace
} // namespace skelvane
