/*
 * Checks that the store shrinks old samples by combining the rows of one minute into a single row.
 * Tests fill a fresh log file, call rollUp with a cutoff, then compare the number of rows removed,
 * the rows left and the progress mark kept in the meta table. A second connection to the same file
 * reads raw columns and plants rows. The progress mark links one pass to the next, so the order of
 * the calls matters in tests that roll up more than once.
 */
#include "TempFolder.h"
#include "store/LogStore.h"
#include "store/LogStoreError.h"
#include "store/SqliteDatabase.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using S = CycleState;

constexpr Instant day = 86'400;
constexpr Instant base = 1'700'000'000 - 1'700'000'000 % 86'400; // a midnight, UTC

// An answering router has round trips of 3 and 5, stored as their mean 4; a silent one has 2 sent,
// 0 received and no times.
CycleSample sampleAt(Instant time, bool routerAnswered = true) {
    return CycleSample{
        time,
        true,
        PingStats{2, routerAnswered ? 2 : 0,
                  routerAnswered ? std::vector<double>{3, 5} : std::vector<double>{}},
        {{"1.1.1.1", {1, 1, {20}}}},
        std::nullopt,
        DNSProbe{true, std::nullopt, std::nullopt},
        std::nullopt};
}

class LogStoreRollUpTest : public ::testing::Test {
protected:
    // The value is read as a number and printed as a whole one, so the comparison doesn't depend
    // on how the store formats it. No value means that no pass has recorded progress.
    std::optional<std::string> rolledThrough() {
        SqliteStatement row = raw.prepare("SELECT value FROM meta WHERE key = 'rolled_through'");
        if (!row.step()) {
            return std::nullopt;
        }
        return std::to_string(static_cast<long long>(row.real(0)));
    }
    std::int64_t rowCount() { return std::stoll(raw.queryText("SELECT count(*) FROM samples")); }

    TempFolder folder;
    // Built before raw, so the tables exist when raw prepares statements, and destroyed after it.
    LogStore store{folder / "log.sqlite"};
    SqliteDatabase raw = SqliteDatabase::openFile((folder / "log.sqlite").string());
};

TEST_F(LogStoreRollUpTest, EmptyLogDoesNothing) {
    EXPECT_EQ(store.rollUp(base), 0);
    EXPECT_EQ(raw.queryText("SELECT count(*) FROM meta"), "0");
}

TEST_F(LogStoreRollUpTest, MinutesBeforeTheFlooredCutoffAreCombined) {
    const Instant noon = base + 12 * 3600;
    store.record(sampleAt(noon + 5), S::ok);
    store.record(sampleAt(noon + 25, false), S::routerDown);
    store.record(sampleAt(noon + 45), S::ok);
    store.record(sampleAt(noon + 65), S::ok);          // a minute of one row
    store.record(sampleAt(noon + 34 * 60 - 1), S::ok); // 12:33:59, rolled
    store.record(sampleAt(noon + 34 * 60 - 1), S::ok);
    store.record(sampleAt(noon + 34 * 60 + 10), S::ok); // 12:34:10, after the cutoff
    store.record(sampleAt(noon + 34 * 60 + 11), S::ok);
    // Of eight rows, the three in minute 12:00 become one and the two in 12:33 become one, so 2 +
    // 1 = 3 go and 5 stay.
    const std::int64_t removed = store.rollUp(noon + 34 * 60 + 56); // 12:34:56 -> 12:34:00
    EXPECT_EQ(removed, 3);
    EXPECT_EQ(rowCount(), 5);
    EXPECT_EQ(rolledThrough(), std::to_string(static_cast<long long>(noon + 34 * 60)));

    const auto samples = store.samples(TimeSpan(noon, noon + 3600));
    ASSERT_EQ(samples.size(), 5u);
    EXPECT_EQ(samples[0].time, noon);
    // One failing row outweighs the two ok rows of its minute.
    EXPECT_EQ(samples[0].state, S::routerDown);
    EXPECT_EQ(samples[0].cycles, 3);
    EXPECT_EQ(samples[0].routerRTTMs, 4);
    EXPECT_EQ(samples[0].internetSent, 3);
    // A row alone in its minute keeps its exact time, while combined rows take the start of the
    // minute.
    EXPECT_EQ(samples[1].time, noon + 65);
    EXPECT_EQ(samples[1].cycles, 1);
    EXPECT_EQ(samples[2].time, noon + 33 * 60);
    EXPECT_EQ(samples[2].cycles, 2);
    EXPECT_EQ(samples[3].cycles, 1);
    EXPECT_EQ(samples[4].cycles, 1);

    // Combined router counts are sums, and a router that answered nothing is no round trip.
    SqliteStatement row = raw.prepare("SELECT router_sent, router_received, dns_system, "
                                      "dns_direct FROM samples ORDER BY time LIMIT 1");
    ASSERT_TRUE(row.step());
    EXPECT_EQ(row.integer(0), 6);
    EXPECT_EQ(row.integer(1), 4);
    EXPECT_EQ(row.optionalBoolean(2), true);
    EXPECT_EQ(row.optionalBoolean(3), std::nullopt);
}

TEST_F(LogStoreRollUpTest, FortyDaysGoInDayChunksAndOnlyOnce) {
    // Two samples a minute, every 10 minutes, over 40 days starting mid-day.
    const Instant first = base - 40 * day + 12 * 3600 + 7;
    std::int64_t written = 0;
    raw.execute("BEGIN");
    SqliteStatement insert = raw.prepare("INSERT INTO samples (time, state) VALUES (?, 'ok')");
    for (Instant t = first; t < base; t += 600) {
        for (Instant time : {t, t + 20}) {
            insert.reset();
            insert.bindAll(time);
            insert.run();
            ++written;
        }
    }
    raw.execute("COMMIT");
    // Progress may be saved by an insert or an update, so both are logged; one log row then stands
    // for one chunk.
    raw.execute("CREATE TABLE chunk_log (n INTEGER);"
                "CREATE TRIGGER count_chunks AFTER INSERT ON meta BEGIN "
                "INSERT INTO chunk_log VALUES (1); END;"
                "CREATE TRIGGER count_updates AFTER UPDATE ON meta BEGIN "
                "INSERT INTO chunk_log VALUES (1); END;");
    const Instant cutoff = base + 30; // floored to base
    EXPECT_EQ(store.rollUp(cutoff), written / 2);
    // Chunks are a day long counted from the first sample, not from midnight: 39 full days and a
    // last half day.
    EXPECT_EQ(raw.queryText("SELECT count(*) FROM chunk_log"), "40"); // 39.5 days
    EXPECT_EQ(rolledThrough(), std::to_string(static_cast<long long>(base)));
    EXPECT_EQ(rowCount(), written / 2);

    EXPECT_EQ(store.rollUp(cutoff), 0);
    // An earlier cutoff must not move the progress mark back.
    EXPECT_EQ(store.rollUp(base - day), 0);
    EXPECT_EQ(rowCount(), written / 2);
    EXPECT_EQ(rolledThrough(), std::to_string(static_cast<long long>(base)));
}

TEST_F(LogStoreRollUpTest, LaterPassResumesAndRowsBehindProgressStay) {
    store.record(sampleAt(base + 5), S::ok);
    store.record(sampleAt(base + 15), S::ok);
    EXPECT_EQ(store.rollUp(base + 60), 1);
    // Written later with a time already rolled (a clock set back): never touched.
    store.record(sampleAt(base + 25), S::ok);
    store.record(sampleAt(base + 30), S::ok);
    store.record(sampleAt(base + 65), S::ok);
    store.record(sampleAt(base + 75), S::ok);
    // Only 65 and 75 are combined. The four rows left are the first minute's combined row, the
    // late 25 and 30, and the new combined row.
    EXPECT_EQ(store.rollUp(base + 120), 1);
    EXPECT_EQ(rowCount(), 4);
}

TEST_F(LogStoreRollUpTest, FailingChunkKeepsEarlierChunksAndItsOwnRows) {
    for (int d = 0; d < 4; ++d) {
        for (int i = 0; i < 3; ++i) {
            store.record(sampleAt(base + d * day + 3600 + i), S::ok);
        }
    }
    // The third day holds a row the pass cannot read.
    raw.execute("UPDATE samples SET internet_sent = 'lots' WHERE time = " +
                std::to_string(static_cast<long long>(base + 2 * day + 3601)));
    try {
        store.rollUp(base + 4 * day);
        FAIL() << "no error";
    } catch (const LogStoreError& error) {
        EXPECT_EQ(error.kind(), LogStoreError::Kind::decoding);
    }
    // Chunks start at the first sample's minute, 3600 s past midnight, so the two finished ones
    // end at base + 2 * day + 3600. The third is undone as a whole, leaving one row for each of
    // the first two days and three for each of the others.
    EXPECT_EQ(rolledThrough(), std::to_string(static_cast<long long>(base + 2 * day + 3600)));
    EXPECT_EQ(rowCount(), 2 + 3 + 3);
    EXPECT_EQ(raw.queryText("SELECT count(*) FROM samples WHERE time >= " +
                            std::to_string(static_cast<long long>(base + 2 * day))),
              "6");
}

} // namespace
} // namespace skelvane
