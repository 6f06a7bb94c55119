#include "DiskShim.h"
#include "EngineRig.h"
#include "LogindInhibitors.h"
#include "PrivateBus.h"
#include "monitor/MonitorEngine.h"
#include "platform/LogindSleepWake.h"
#include "store/LogStore.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace skelvane {
namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");
const TimeSpan all(0, 4e9);

// An engine over a log on a disk that may stall, told of sleep by logind (the mock on a bus of
// the test's own), during an outage.
class MonitorEngineSleepTest : public testing::Test {
protected:
    void SetUp() override {
        if (!bus.ok() || !bus.startTemplate(QStringLiteral("logind"), login1)) {
            GTEST_SKIP() << "dbus-daemon or python3-dbusmock is not available";
        }
        ASSERT_TRUE(folder.isValid());
        store = std::make_unique<LogStore>(folder.filePath("log.sqlite").toStdString());
        MonitorEngine::Services services = rig.engineServices();
        auto source = std::make_unique<LogindSleepWake>(bus.connect(QStringLiteral("app")));
        sleepWake = source.get();
        services.sleepWake = std::move(source);
        engine = std::make_unique<MonitorEngine>(rig.writerFor(*store), rig.prober,
                                                 Thresholds::standard(), IncidentRules::standard(),
                                                 MonitorEngine::Timing{}, std::move(services));
        engine->start();
        rig.failing = true;
        rig.advance(120);
        ASSERT_TRUE(engine->openIncident());
        ASSERT_TRUE(QTest::qWaitFor([&] { return sleepWake->holdsDelay(); }, 5000));
    }

    void TearDown() override {
        disk.release();
        rig.settle();
    }

    void prepareForSleep(bool start = true) {
        ASSERT_TRUE(bus.emitSignal(login1, QStringLiteral("/org/freedesktop/login1"),
                                   QStringLiteral("org.freedesktop.login1.Manager"),
                                   QStringLiteral("PrepareForSleep"), QStringLiteral("b"),
                                   {start}));
    }

    // Whether logind releases the sleep on `release`: the rows were committed by then.
    bool rowsInAtRelease() {
        bool rowsAtRelease = false;
        const bool released = QTest::qWaitFor(
            [&] {
                if (sleepWake->holdsDelay()) {
                    return false;
                }
                rowsAtRelease = sleepRowsInLog();
                return true;
            },
            5000);
        return released && rowsAtRelease;
    }

    bool sleepRowsInLog() const {
        const auto events = store->events(all);
        const auto incidents = store->incidents(all);
        return !events.empty() && events.back().kind == MonitorEvent::Kind::sleep &&
               incidents.size() == 1 && !incidents[0].incident.isOpen();
    }

    test::PrivateBus bus;
    DiskShim disk;
    QTemporaryDir folder;
    std::unique_ptr<LogStore> store;
    EngineRig rig;
    LogindSleepWake* sleepWake = nullptr;
    std::unique_ptr<MonitorEngine> engine;
};

TEST_F(MonitorEngineSleepTest, TheSystemSleepsOnceTheSleepRowsAreOnDisk) {
    disk.stall();
    prepareForSleep();
    // The signal comes through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return disk.holdingASync(); }, 10'000))
        << "the sleep rows' write waits on the disk";
    QTest::qWait(1000);
    EXPECT_TRUE(sleepWake->holdsDelay()) << "no sleep while the rows are in memory only";
    EXPECT_FALSE(sleepRowsInLog());

    disk.release();
    EXPECT_TRUE(rowsInAtRelease())
        << "the sleep event and the closed incident were committed first";
    EXPECT_TRUE(test::waitForLogindInhibitors(bus.connect(QStringLiteral("lister")), {}));
}

// Another program holds the log's write lock as the system goes to sleep: the sleep rows wait
// for it (within the limit), and the system sleeps once they are committed, not once queued.
TEST_F(MonitorEngineSleepTest, TheSystemSleepsOnceTheRowsAreInWhileAnotherProgramHoldsTheLog) {
    QProcess holder;
    holder.start(QStringLiteral(LOG_LOCK_HOLDER), {folder.filePath("log.sqlite")});
    ASSERT_TRUE(holder.waitForReadyRead(10'000)) << holder.readAllStandardError().toStdString();
    const int refused = disk.refusedLocks();
    prepareForSleep();
    ASSERT_TRUE(QTest::qWaitFor([&] { return disk.refusedLocks() > refused; }, 10'000))
        << "the sleep rows' write meets the other program's lock";

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10'000));
    EXPECT_TRUE(rowsInAtRelease())
        << "the sleep event and the closed incident were committed first";
}

// The machine wakes while the sleep rows' write still hangs: their commit afterwards must leave
// alone the inhibitor held by then, which is the next sleep's.
TEST_F(MonitorEngineSleepTest, RowsCommittedAfterTheWakeKeepTheNextSleepsInhibitor) {
    disk.stall();
    prepareForSleep();
    ASSERT_TRUE(QTest::qWaitFor([&] { return disk.holdingASync(); }, 10'000));
    QSignalSpy woke(sleepWake, &SleepWakeSource::didWake);
    prepareForSleep(false);
    ASSERT_TRUE(woke.wait(10'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sleepWake->holdsDelay(); }, 5000));

    disk.release();
    rig.settle();
    EXPECT_FALSE(store->events(all).empty()) << "the sleep rows are in";
    EXPECT_TRUE(sleepWake->holdsDelay()) << "the next sleep is held off too";
    EXPECT_TRUE(test::waitForLogindInhibitors(bus.connect(QStringLiteral("lister")),
                                              {QStringLiteral("sleep:delay")}));
}

TEST_F(MonitorEngineSleepTest, AStalledDiskHoldsOffTheSleepOnlyUntilTheLimit) {
    disk.stall();
    QElapsedTimer waited;
    waited.start();
    prepareForSleep();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sleepWake->holdsDelay(); }, 10'000));
    EXPECT_LT(waited.elapsed(), 5'000) << "released before logind's own delay runs out";
    EXPECT_TRUE(disk.holdingASync()) << "the disk still stalls";
    EXPECT_TRUE(test::waitForLogindInhibitors(bus.connect(QStringLiteral("lister")), {}));
}

} // namespace
} // namespace skelvane
