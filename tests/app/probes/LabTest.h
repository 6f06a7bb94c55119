#pragma once

#include "NetLab.h"

#include <QEventLoop>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace skelvane::test {

// A fresh lab per test; skipped with the reason where labs cannot be made.
class LabTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = NetLab::unavailableReason(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        lab = std::make_unique<NetLab>();
    }

    // Seconds `work` took.
    template <typename Work> static double seconds(Work&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Runs this thread's Qt event loop until `done` holds or the limit has passed; whether it
    // holds.
    template <typename Done>
    static bool waitFor(Done done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        QEventLoop loop; // gives a thread that is not the main thread its event dispatcher
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            loop.processEvents(QEventLoop::AllEvents, 20);
        }
        return done();
    }

    std::unique_ptr<NetLab> lab;
};

} // namespace skelvane::test
