#include "threads/WorkerThread.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace skelvane {
namespace {

// A job that blocks until the test lets it go.
struct Gate {
    std::promise<void> opened;
    std::shared_future<void> wait = opened.get_future().share();
    void open() { opened.set_value(); }
};

TEST(WorkerThreadTest, JobsRunInOrderOffThisThreadAndAnswerHere) {
    WorkerThread worker;
    std::vector<int> results;
    std::vector<bool> ranElsewhere;
    std::vector<bool> answeredHere;
    const auto here = std::this_thread::get_id();
    for (int i = 0; i < 3; ++i) {
        worker.run(
            [i, here, &ranElsewhere] {
                ranElsewhere.push_back(std::this_thread::get_id() != here);
                return i;
            },
            [here, &results, &answeredHere](int result) {
                results.push_back(result);
                answeredHere.push_back(std::this_thread::get_id() == here);
            });
    }
    EXPECT_TRUE(results.empty()) << "nothing is delivered before the event loop runs";
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 3; }, 5000));
    EXPECT_EQ(results, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ranElsewhere, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(answeredHere, (std::vector<bool>{true, true, true}));
}

// What a job holds (a file it would remove as it goes, say) is let go before its result arrives,
// so the owner never sees it still there. Letting go here takes a while, as a slow disk would.
TEST(WorkerThreadTest, AJobLetsGoOfWhatItHoldsBeforeItsResultArrives) {
    struct SlowToLetGo {
        std::atomic<bool>& gone;
        ~SlowToLetGo() {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            gone = true;
        }
    };
    std::atomic<bool> gone = false;
    std::optional<bool> goneAtDelivery;
    WorkerThread worker;
    worker.run([held = std::make_shared<SlowToLetGo>(gone)] { return 1; },
               [&](int) { goneAtDelivery = gone.load(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return goneAtDelivery.has_value(); }, 5000));
    EXPECT_TRUE(*goneAtDelivery);
}

// What a delivery holds (the done call's captures, the result, a call a job hands over) dies on
// the owner's thread, before the delivery returns: a document or a file it holds never outlives
// what the owner does next. The worker lets go of the queued call at about the time the owner
// runs it, so which thread let go last varies from one delivery to the next: many show it.
TEST(WorkerThreadTest, WhatADeliveryHoldsGoesOnTheOwnersThreadBeforeItReturns) {
    struct Held {
        std::atomic<int>& elsewhere;
        std::atomic<int>& gone;
        const std::thread::id owner;
        ~Held() {
            elsewhere += std::this_thread::get_id() != owner;
            ++gone;
        }
    };
    struct Result {
        std::shared_ptr<Held> held;
    };
    constexpr int deliveries = 20000;
    std::atomic<int> elsewhere = 0;
    std::atomic<int> gone = 0;
    int delivered = 0;
    const auto owner = std::this_thread::get_id();
    const auto held = [&] { return std::make_shared<Held>(elsewhere, gone, owner); };
    WorkerThread worker;
    for (int i = 0; i < deliveries; ++i) {
        // The result's and the done call's captures are made off the owner's thread and on it.
        worker.run([&held] { return Result{held()}; },
                   [&delivered, captured = held()](const Result&) { ++delivered; });
        worker.start([&] { worker.deliver([&delivered, captured = held()] { ++delivered; }); });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered == 2 * deliveries; }, 60'000));
    EXPECT_EQ(gone.load(), 3 * deliveries) << "all gone once the last delivery returned";
    EXPECT_EQ(elsewhere.load(), 0) << "let go on the worker's thread";
}

TEST(WorkerThreadTest, DestroyingWaitsForTheRunningJobAndDropsTheRest) {
    Gate gate;
    std::atomic<bool> started = false;
    std::atomic<bool> finished = false;
    std::atomic<bool> queuedRan = false;
    int delivered = 0;
    auto worker = std::make_unique<WorkerThread>();
    worker->run(
        [&] {
            started = true;
            gate.wait.wait();
            finished = true;
            return 1;
        },
        [&](int) { ++delivered; });
    worker->run(
        [&] {
            queuedRan = true;
            return 2;
        },
        [&](int) { ++delivered; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 5000));

    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gate.open();
    });
    worker.reset();
    opener.join();
    EXPECT_TRUE(finished) << "the running job was waited for";
    EXPECT_FALSE(queuedRan) << "a job not yet started is dropped";
    QTest::qWait(100);
    EXPECT_EQ(delivered, 0) << "the finished job's result is not delivered";
}

TEST(WorkerThreadTest, OwnerMayDestroyItInsideADelivery) {
    auto worker = std::make_unique<WorkerThread>();
    bool delivered = false;
    bool laterDelivered = false;
    worker->run([] { return 1; },
                [&](int) {
                    delivered = true;
                    worker.reset();
                });
    worker->run([] { return 2; }, [&](int) { laterDelivered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(worker, nullptr);
    EXPECT_FALSE(laterDelivered);
}

} // namespace
} // namespace skelvane
