/*
 * Lets a helper process hold the log's write lock while the engine runs on, and checks that cycles
 * keep their pace, reads still answer and the rows arrive once the lock is gone. One turn commits
 * before the helper starts, six run against the lock, and one follows its exit.
 */
#include "EngineRig.h"
#include "monitor/MonitorEngine.h"
#include "store/LogStore.h"
#include "store/StoreTexts.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace skelvane {
namespace {

namespace fs = std::filesystem;

// Another process holds the log's write lock while the engine runs its cycles.
TEST(MonitorEngineLockTest, CyclesKeepTheirRowsWhileAnotherProcessHoldsTheLog) {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char folder[] = "/tmp/skelvane-lock-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const fs::path log = fs::path(folder) / "log.sqlite";
    // Declared before the store and the engine, so the folder is removed after they are gone, also
    // when an assertion returns early.
    struct Cleanup {
        fs::path folder;
        ~Cleanup() { fs::remove_all(folder); }
    } cleanup{folder};

    LogStore store(log);
    EngineRig rig;
    rig.failing = true;
    rig.routing = RoutingInfo{"192.168.1.1", "eth0", {}};
    const auto engine = rig.makeEngine(store);
    std::vector<bool> failing;
    QObject::connect(engine.get(), &MonitorEngine::logWritesFailingChanged,
                     [&](bool value) { failing.push_back(value); });
    int cycles = 0;
    const auto turn = [&] {
        rig.turn();
        ++cycles;
    };
    engine->start();
    turn();

    QProcess holder;
    holder.start(LOG_LOCK_HOLDER, {QString::fromStdString(log.string())});
    ASSERT_TRUE(holder.waitForReadyRead(10'000)) << holder.readAllStandardError().toStdString();
    ASSERT_EQ(holder.readAllStandardOutput(), "locked\n");

    // An outage opens while the log is held: nothing of it is lost, and the panel's reads
    // still answer from what was committed.
    for (int i = 0; i < 6; ++i) {
        turn();
        EXPECT_TRUE(engine->logWritesFailing());
        EXPECT_EQ(engine->logWriteError().toStdString(), StoreTexts::inUse);
    }
    EXPECT_TRUE(engine->openIncident());
    EXPECT_EQ(store.samples(TimeSpan(0, rig.now + 1)).size(), 1u);
    EXPECT_EQ(*rig.scheduler->delay, MonitorEngine::Timing{}.incidentInterval) << "cadence kept";

    // End of input makes the helper commit and exit, which frees the lock before the next turn.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10'000));
    ASSERT_EQ(holder.exitCode(), 0) << holder.readAllStandardError().toStdString();
    turn();
    EXPECT_FALSE(engine->logWritesFailing());
    EXPECT_TRUE(engine->logWriteError().isEmpty());
    // Six refused turns give a single true: the signal tells changes, not the state after each
    // cycle.
    EXPECT_EQ(failing, (std::vector<bool>{true, false}));

    const TimeSpan all(0, rig.now + 1);
    // 1 + 6 + 1 turns make 8 rows, the six held back included.
    EXPECT_EQ(store.samples(all).size(), static_cast<std::size_t>(cycles));
    ASSERT_EQ(store.incidents(all).size(), 1u);
    EXPECT_EQ(store.incidents(all)[0].incident, *engine->openIncident());
    // One span up to the latest cycle: the wait left no gap in the record.
    ASSERT_EQ(store.spans(all).size(), 1u);
    EXPECT_EQ(store.spans(all)[0].end, rig.now);
}

} // namespace
} // namespace skelvane
