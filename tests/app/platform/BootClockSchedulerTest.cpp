/*
 * Runs a scheduler in real time and counts the callbacks that arrive: a later schedule() replaces
 * a pending one, and cancel() drops it. Each test waits in spinUntil(), which runs an event loop
 * until a condition holds or a guard timer ends it.
 */
#include "platform/BootClockScheduler.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// Runs the event loop until `done` holds or the guard time passes.
template <typename Done> bool spinUntil(Done done, int guardMs = 5000) {
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(guardMs);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    poll.start(5);
    loop.exec();
    // Asked once more, since the guard timer may also have ended the loop; false then means that
    // the time ran out.
    return done();
}

TEST(BootClockSchedulerTest, FiresOnceAfterTheDelay) {
    BootClockScheduler scheduler;
    int fired = 0;
    scheduler.schedule(0.02, [&] { ++fired; });
    EXPECT_TRUE(spinUntil([&] { return fired > 0; }));
    // A condition that never holds just runs the loop for 100 ms, five times the delay, so a
    // second firing would show.
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(fired, 1) << "one-shot";
}

TEST(BootClockSchedulerTest, RescheduleReplacesAndCancelDrops) {
    BootClockScheduler scheduler;
    std::vector<int> fired;
    scheduler.schedule(0.02, [&] { fired.push_back(1); });
    scheduler.schedule(0.04, [&] { fired.push_back(2); });
    EXPECT_TRUE(spinUntil([&] { return !fired.empty(); }));
    EXPECT_EQ(fired, std::vector<int>{2});

    scheduler.schedule(0.02, [&] { fired.push_back(3); });
    scheduler.cancel();
    spinUntil([] { return false; }, 150);
    EXPECT_EQ(fired, std::vector<int>{2});
}

TEST(BootClockSchedulerTest, CallbackMayScheduleTheNextTurn) {
    BootClockScheduler scheduler;
    int turns = 0;
    std::function<void()> turn = [&] {
        if (++turns < 3) {
            scheduler.schedule(0, turn);
        }
    };
    scheduler.schedule(0, turn);
    EXPECT_TRUE(spinUntil([&] { return turns == 3; }));
}

} // namespace
} // namespace skelvane
