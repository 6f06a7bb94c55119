#pragma once

#include "EngineFakes.h"
#include "model/IncidentRules.h"
#include "model/Thresholds.h"
#include "monitor/MonitorEngine.h"
#include "store/LogWriter.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace skelvane {

// The monitoring engine's services as fakes a test drives: the clocks read `now` and `sinceBoot`,
// the engine sleeps on `scheduler` until turn() fires it, and the prober answers a good cycle, or
// one with the provider down while `failing` is set. Keeps the fakes it hands out, so it must
// outlive the engine (a fixture's base, or a member before the engine).
class EngineRig {
public:
    EngineRig() {
        prober->make = [this](Instant t) { return failing ? providerDown(t) : good(t); };
    }
    EngineRig(const EngineRig&) = delete;
    EngineRig& operator=(const EngineRig&) = delete;

    // Fresh fakes for one engine; `path`, `scheduler` and `sleepWake` then point at them.
    MonitorEngine::Services engineServices() {
        MonitorEngine::Services services;
        services.clock = [this] { return now; };
        services.sinceBoot = [this] { return sinceBoot; };
        services.routingNow = [this] { return routing; };
        auto fakePath = std::make_unique<FakePath>();
        path = fakePath.get();
        services.path = std::move(fakePath);
        auto fakeScheduler = std::make_unique<FakeScheduler>();
        scheduler = fakeScheduler.get();
        services.scheduler = std::move(fakeScheduler);
        auto fakeSleep = std::make_unique<FakeSleepWake>();
        sleepWake = fakeSleep.get();
        services.sleepWake = std::move(fakeSleep);
        services.wifiName = [this](const std::string& interface) -> std::optional<std::string> {
            const auto found = wifiNames.find(interface);
            return found == wifiNames.end() ? std::nullopt : std::optional(found->second);
        };
        return services;
    }

    // The log's write queue over `store` (made at the first call), for engines and the rest.
    LogWriter& writerFor(LogStore& store) {
        if (!writer) {
            writer = std::make_unique<LogWriter>(store);
        }
        return *writer;
    }

    // An engine over `store` with the standard thresholds and rules, not yet started.
    std::unique_ptr<MonitorEngine> makeEngine(LogStore& store, MonitorEngine::Timing timing = {}) {
        return std::make_unique<MonitorEngine>(writerFor(store), prober, Thresholds::standard(),
                                               IncidentRules::standard(), timing, engineServices());
    }

    // Sleeps the interval the engine asked for (plus `extra` seconds), runs its next turn and
    // settles.
    void turn(double extra = 0) {
        step(extra);
        settle();
    }

    // Runs the next turn without waiting for the log.
    void step(double extra = 0) {
        ASSERT_TRUE(scheduler && scheduler->pending) << "no turn scheduled";
        now += *scheduler->delay + extra;
        sinceBoot += *scheduler->delay + extra;
        auto fire = std::move(scheduler->pending);
        scheduler->pending = nullptr;
        fire();
    }

    // Waits until the log took (or kept waiting) what was posted, and delivers the outcomes.
    void settle() {
        if (writer) {
            ASSERT_TRUE(writer->finish(std::chrono::seconds(30))) << "the log's writes hang";
            QCoreApplication::sendPostedEvents();
        }
    }

    // Runs turns until at least `seconds` have passed.
    void advance(double seconds) {
        const Instant until = now + seconds;
        while (now < until && !::testing::Test::HasFatalFailure()) {
            turn();
        }
    }

    Instant now = 1'700'000'000;
    // The boot clock: moves with every turn, and never when a test steps `now` alone.
    double sinceBoot = 1'000;
    bool failing = false;
    RoutingInfo routing{"192.168.1.1", "eth0", {"192.168.1.1"}};
    std::map<std::string, std::string> wifiNames; // interface → network name
    std::shared_ptr<FakeProber> prober = std::make_shared<FakeProber>();
    FakePath* path = nullptr;
    FakeScheduler* scheduler = nullptr;
    FakeSleepWake* sleepWake = nullptr;
    std::unique_ptr<LogWriter> writer;
};

} // namespace skelvane
