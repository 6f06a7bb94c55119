#include "DebugLines.h"
#include "DiskShim.h"
#include "EngineRig.h"
#include "monitor/MonitorEngine.h"
#include "store/LogStore.h"
#include "store/StoreTexts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace skelvane {
namespace {

// The disk under the log stops answering for longer than a cycle, as a frozen file system or
// a hung network home does.
TEST(MonitorEngineStallTest, CyclesAndReadsGoOnWhileTheDiskStalls) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    DiskShim disk;
    LogStore store(folder.filePath("log.sqlite").toStdString());
    EngineRig rig;
    const auto engine = rig.makeEngine(store);
    engine->start();
    rig.turn();
    const TimeSpan all(0, 4e9);
    ASSERT_EQ(store.samples(all).size(), 1u);

    disk.stall();
    rig.failing = true;
    int cycles = 1;
    for (; cycles < 8; ++cycles) {
        rig.step();
        QCoreApplication::sendPostedEvents();
    }
    ASSERT_TRUE(disk.waitForAHeldSync(std::chrono::seconds(10))) << "a write waits on the disk";
    EXPECT_TRUE(engine->openIncident()) << "the cycles went on";
    EXPECT_EQ(*rig.scheduler->delay, MonitorEngine::Timing{}.incidentInterval) << "cadence kept";
    // What the panel reads answers from what was committed.
    EXPECT_EQ(store.samples(all).size(), 1u);
    EXPECT_TRUE(store.incidents(all).empty());
    EXPECT_TRUE(disk.holdingASync()) << "nothing above waited for the disk";

    disk.release();
    rig.settle();
    EXPECT_FALSE(disk.timedOut());
    EXPECT_EQ(store.samples(all).size(), static_cast<std::size_t>(cycles));
    ASSERT_EQ(store.incidents(all).size(), 1u);
    EXPECT_EQ(store.incidents(all)[0].incident, *engine->openIncident());

    // Quitting while the disk stalls still writes the last rows, once it answers.
    disk.stall();
    engine->stop();
    EXPECT_FALSE(engine->openIncident());
    disk.release();
    rig.settle();
    const auto events = store.events(all);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, MonitorEvent::Kind::quit);
    EXPECT_FALSE(store.incidents(all)[0].incident.isOpen());
}

// Past the limit of unwritten units, a stalled disk costs the oldest rows queued, and the engine
// (so the tray icon's tool tip) says at once that the log cannot be written, until it can.
TEST(MonitorEngineStallTest, RowsGivenUpWhileTheDiskStallsAreToldAtOnce) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    DiskShim disk;
    LogStore store(folder.filePath("log.sqlite").toStdString());
    EngineRig rig;
    rig.writer = std::make_unique<LogWriter>(store, 3);
    const auto engine = rig.makeEngine(store);
    engine->start();
    rig.turn();

    disk.stall();
    rig.step();
    ASSERT_TRUE(disk.waitForAHeldSync(std::chrono::seconds(10)));
    for (int i = 0; i < 5; ++i) {
        rig.step();
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(engine->logWritesFailing());
    EXPECT_TRUE(disk.holdingASync());

    disk.release();
    rig.settle();
    EXPECT_FALSE(engine->logWritesFailing());
    const auto samples = store.samples(TimeSpan(0, 4e9));
    ASSERT_EQ(samples.size(), 1u + 1u + 2u) << "the first, the one written as the disk stalled, "
                                               "and the newest two";
    EXPECT_EQ(samples.back().time, rig.now);
}

// A write the disk does not answer is said while it lasts (the tray icon's tool tip follows the
// engine), long before the limit of units that may wait is reached.
TEST(MonitorEngineStallTest, ADiskThatDoesNotAnswerIsSaidWhileItLasts) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    DiskShim disk;
    LogStore store(folder.filePath("log.sqlite").toStdString());
    EngineRig rig;
    rig.writer =
        std::make_unique<LogWriter>(store, LogStore::maxWaiting, std::chrono::milliseconds(500));
    const auto engine = rig.makeEngine(store);
    engine->start();
    rig.turn();
    ASSERT_FALSE(engine->logWritesFailing());

    test::DebugLines lines;
    disk.stall();
    rig.step();
    ASSERT_TRUE(lines.waitFor("log writes failing"));
    EXPECT_TRUE(engine->logWritesFailing());
    EXPECT_EQ(engine->logWriteError().toStdString(), StoreTexts::diskNotAnswering);
    EXPECT_TRUE(disk.holdingASync()) << "said while the write still hangs";

    disk.release();
    ASSERT_TRUE(lines.waitFor("log writes work again"));
    EXPECT_FALSE(engine->logWritesFailing());
    EXPECT_TRUE(engine->logWriteError().isEmpty());
    EXPECT_EQ(store.samples(TimeSpan(0, 4e9)).size(), 2u);
}

} // namespace
} // namespace skelvane
