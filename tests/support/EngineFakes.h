#pragma once

#include "model/CycleSample.h"
#include "platform/Scheduler.h"
#include "platform/SleepWakeSource.h"
#include "probes/CycleProbing.h"
#include "probes/PathWatching.h"

#include <functional>
#include <optional>
#include <vector>

// Stand-ins for what the monitoring engine reads from and waits on, for tests that build one.
namespace skelvane {

// Fires only when the test says so.
class FakeScheduler final : public Scheduler {
public:
    void schedule(double seconds, std::function<void()> fire) override {
        delay = seconds;
        pending = std::move(fire);
    }
    void cancel() override {
        delay.reset();
        pending = nullptr;
    }

    std::optional<double> delay;
    std::function<void()> pending;
};

// Reports like the live watcher: a first report, then only differing ones.
class FakePath final : public PathWatching {
public:
    void start() override { started = true; }
    void stop() override { started = false; }
    using PathWatching::report;

    bool started = false;
};

class FakeSleepWake final : public SleepWakeSource {
public:
    void sleepHandled() override { ++handled; }
    int handled = 0;
};

// Answers with the sample `make` builds, at once or when told to.
class FakeProber final : public CycleProbing {
public:
    void run(Instant time, RoutingInfo, LinkInfo link, Completion completion) override {
        links.push_back(link);
        CycleSample sample = make(time);
        if (hold) {
            pending.push_back([completion, sample] { completion(sample); });
        } else {
            completion(sample);
        }
    }

    std::function<CycleSample(Instant)> make;
    bool hold = false;
    std::vector<std::function<void()>> pending;
    std::vector<LinkInfo> links;
};

// A cycle in which everything answered.
inline CycleSample good(Instant t) {
    return {t,
            true,
            PingStats{3, 3, {1, 1, 1}},
            {{"1.1.1.1", {1, 1, {20}}}},
            std::nullopt,
            DNSProbe{true, true, 3},
            std::nullopt};
}

// A cycle in which the router answered and no internet target did.
inline CycleSample providerDown(Instant t) {
    return {t,
            true,
            PingStats{3, 3, {1, 1, 1}},
            {{"1.1.1.1", PingStats::none(1)}},
            false,
            DNSProbe{true, true, 3},
            std::nullopt};
}

} // namespace skelvane
