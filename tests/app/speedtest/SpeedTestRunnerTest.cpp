#include "speedtest/SpeedTestRunner.h"

#include "DebugLines.h"
#include "DiskShim.h"
#include "EngineRig.h"
#include "SpeedTestServices.h"
#include "monitor/MonitorEngine.h"
#include "settings/AppSettings.h"
#include "shell/SpeedTestConditions.h"
#include "speedtest/SpeedTestSkip.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "store/SqliteDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace skelvane {
namespace {

using Kind = MonitorEvent::Kind;

constexpr const char* goodJSON = R"({"dl_throughput": 250000000, "ul_throughput": "20000000",)"
                                 R"( "base_rtt": 14.5, "responsiveness": 900,)"
                                 R"( "interface_name": "eth0", "other": [1]})";

const SpeedTestResult goodResult{250e6, 20e6, 14.5, 900, "eth0"};

// A cycle whose internet round trip is far above the latency limit.
CycleSample slow(Instant t) {
    CycleSample sample = good(t);
    sample.targets = {{"1.1.1.1", {1, 1, {900}}}};
    return sample;
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool processGone(pid_t pid) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) {
        return true;
    }
    // Reparented orphans may linger as zombies until their new parent reaps them.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    return close == std::string::npos || text.substr(close + 2, 1) == "Z";
}

class SpeedTestRunnerTest : public testing::Test, protected EngineRig {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings.registerDefaults();
        prober->make = [this](Instant t) { return sample(t); };
        fresh();
    }

    // A log on disk, with a test stored 100 s ago or none, opened as at launch: its opening is
    // finished by the first write; no engine.
    void opening(bool stored) {
        runner.reset();
        reader.reset();
        engine.reset();
        writer.reset();
        store.reset();
        const std::string log = folder() + "/log.sqlite";
        std::filesystem::remove(log);
        store = std::make_unique<LogStore>(log);
        if (stored) {
            store->insert(StoredSpeedTest{now - 100, goodResult});
        }
        store.reset();
        store = LogStore::openKeepingDamaged(log).store;
        waitForTheLog = false;
    }

    // A new, empty log and an engine on it that has not started.
    void fresh() {
        runner.reset();
        engine.reset();
        writer.reset();
        store = LogStore::inMemory();
        sample = good;
        engine = makeEngine(*store);
    }

    // The log's writes go before the log.
    void TearDown() override {
        runner.reset();
        engine.reset();
        writer.reset();
    }

    // Writes the fake tool, a shell script, and makes a runner that starts it.
    void makeRunner(const std::string& script, SpeedTestTool::Limits limits = quick()) {
        const std::string tool = folder() + "/tool";
        std::ofstream(tool) << "#!/bin/sh\ncd '" << folder() << "'\n" << script << "\n";
        ::chmod(tool.c_str(), 0700);
        makeRunnerFor(tool, limits);
    }

    void makeRunnerFor(const std::string& tool, SpeedTestTool::Limits limits = quick()) {
        SpeedTestRunner::Services services =
            test::speedTestServices([this] { return now; }, tool, limits);
        speedScheduler = static_cast<FakeScheduler*>(services.scheduler.get());
        runner.reset();
        reader = std::make_unique<LogReader>(*store, openingLimit);
        // Wired to the engine as the tray program wires them; the engine may go first.
        runner = std::make_unique<SpeedTestRunner>(
            writerFor(*store), *reader,
            [this] {
                return engine ? speedTestConditions(*engine) : SpeedTestRunner::Conditions{};
            },
            settings, std::move(services));
        if (engine) {
            QObject::connect(runner.get(), &SpeedTestRunner::runningChanged, engine.get(),
                             &MonitorEngine::setSpeedTestRunning);
        }
        if (waitForTheLog) {
            QSignalSpy told(runner.get(), &SpeedTestRunner::latestChanged);
            ASSERT_TRUE(told.wait(10'000)) << "the log never told the latest test";
        }
    }

    static SpeedTestTool::Limits quick() { return {1, 0.5, 64 * 1024}; }

    bool waitUntilIdle() {
        return QTest::qWaitFor([this] { return !runner->running(); }, 15000);
    }

    std::vector<MonitorEvent> speedTestEvents() const {
        std::vector<MonitorEvent> found;
        for (const MonitorEvent& e : store->events(all)) {
            if (e.kind == Kind::speedTest) {
                found.push_back(e);
            }
        }
        return found;
    }

    std::string folder() const { return dir.path().toStdString(); }

    const TimeSpan all{0, 4e9};
    QTemporaryDir dir;
    SettingsStore settingsStore{dir.path().toStdString() + "/settings", nullptr};
    AppSettings settings{settingsStore, [] { return std::optional<std::string>("GB"); }};
    std::unique_ptr<LogStore> store = LogStore::inMemory();
    std::unique_ptr<LogReader> reader; // over `store`, for the runner
    bool waitForTheLog = true;         // a new runner is made once the log told the latest test
    std::chrono::milliseconds openingLimit = LogReader::openingLimit; // the reader's
    std::function<CycleSample(Instant)> sample = good;
    FakeScheduler* speedScheduler = nullptr; // the runner's
    std::unique_ptr<MonitorEngine> engine;
    std::unique_ptr<SpeedTestRunner> runner;
};

TEST_F(SpeedTestRunnerTest, GoodResultIsStoredAsOfItsStartWhileCyclesAreSuppressed) {
    makeRunner(std::string("echo '") + goodJSON + "'");
    EXPECT_FALSE(runner->latest());
    engine->start();
    std::vector<bool> published;
    QObject::connect(runner.get(), &SpeedTestRunner::runningChanged,
                     [&](bool running) { published.push_back(running); });

    test::DebugLines debug;
    const Instant started = now;
    runner->run(false);
    EXPECT_TRUE(runner->running());
    EXPECT_TRUE(runner->property("running").toBool());
    EXPECT_TRUE(engine->speedTestRunning());
    turn();
    EXPECT_EQ(engine->lastSample()->suppression, Suppression::speedTest);

    ASSERT_TRUE(waitUntilIdle());
    const std::vector<std::string> log = debug.finish();
    EXPECT_FALSE(engine->speedTestRunning());
    turn();
    EXPECT_EQ(engine->lastSample()->suppression, std::nullopt) << "monitoring is back";

    EXPECT_EQ(published, (std::vector<bool>{true, false}));
    const StoredSpeedTest expected{started, goodResult};
    EXPECT_EQ(runner->latest(), expected) << "stamped with the start, not the end";
    EXPECT_EQ(runner->property("latest").value<std::optional<StoredSpeedTest>>(), expected);
    EXPECT_EQ(store->speedTests(all), std::vector<StoredSpeedTest>{expected});
    EXPECT_EQ(speedTestEvents(), (std::vector<MonitorEvent>{{started, Kind::speedTest, "manual"}}));
    EXPECT_EQ(runner->message(), std::nullopt);
    EXPECT_TRUE(has(log, "speed test started"));
    EXPECT_TRUE(has(log, "speed test: down 250 Mbps, up 20 Mbps"));
}

// Another process holds the log: the result and its event wait in memory with the cycles' rows
// and reach the log once it is free, instead of being dropped.
TEST_F(SpeedTestRunnerTest, AResultWaitsForABusyLog) {
    engine.reset();
    writer.reset();
    const std::string path = folder() + "/log.sqlite";
    store = std::make_unique<LogStore>(path);
    engine = makeEngine(*store);
    SqliteDatabase holder = SqliteDatabase::openFile(path);
    holder.execute("BEGIN IMMEDIATE");
    makeRunner(std::string("echo '") + goodJSON + "'");
    engine->start();
    const Instant started = now;
    runner->run(false);
    ASSERT_TRUE(waitUntilIdle());
    turn();
    EXPECT_TRUE(engine->logWritesFailing());
    EXPECT_TRUE(store->speedTests(all).empty());
    const StoredSpeedTest expected{started, goodResult};
    EXPECT_EQ(runner->latest(), expected);

    holder.execute("COMMIT");
    turn();
    EXPECT_FALSE(engine->logWritesFailing());
    EXPECT_EQ(store->speedTests(all), std::vector<StoredSpeedTest>{expected});
    EXPECT_EQ(speedTestEvents().size(), 1u);
}

TEST_F(SpeedTestRunnerTest, ToolsThatFailLeaveTheMessageAndResumeMonitoring) {
    struct Case {
        const char* name;
        std::string script;
    };
    const std::string padding = "head -c 2000 /dev/zero | tr '\\0' ' '; ";
    const Case cases[] = {
        {"exit 1", std::string("echo '") + goodJSON + "'; exit 1"},
        {"empty output", "exit 0"},
        {"garbage", "echo 'not json at all'"},
        {"no throughputs", R"(echo '{"base_rtt": 12, "interface_name": "eth0"}')"},
        {"a hang", "exec sleep 30"},
        {"a hang that ignores SIGTERM", "trap '' TERM; sleep 30; sleep 30"},
        {"more output than the cap", padding + "echo '" + goodJSON + "'"},
        {"killed by a signal", "kill -KILL $$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRunner(c.script, {1, 0.5, 1024});
        test::DebugLines debug;
        runner->run(true);
        EXPECT_TRUE(engine->speedTestRunning());
        ASSERT_TRUE(waitUntilIdle());
        const std::vector<std::string> log = debug.finish();
        EXPECT_FALSE(engine->speedTestRunning());
        EXPECT_EQ(runner->message(), "The speed test did not finish. Try again later.");
        EXPECT_EQ(runner->latest(), std::nullopt);
        EXPECT_TRUE(has(log, "speed test failed"));
    }
    // Each test's event is posted as it starts, and may still be on its way to the log.
    settle();
    EXPECT_TRUE(store->speedTests(all).empty());
    EXPECT_EQ(speedTestEvents().size(), std::size(cases));
    EXPECT_EQ(speedTestEvents().front().detail, "scheduled");
}

TEST_F(SpeedTestRunnerTest, MissingToolFails) {
    makeRunnerFor(folder() + "/no-such-tool");
    runner->run(false);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(runner->message(), SpeedTestRunner::failedMessage);
    EXPECT_FALSE(engine->speedTestRunning());
}

// The tool prints a good result and exits, but leaves a child holding its standard output: the
// read would never end. The watchdog ends the whole group and monitoring resumes.
TEST_F(SpeedTestRunnerTest, ToolThatForksAHangingChildIsEndedWithItsGroup) {
    makeRunner(std::string("echo '") + goodJSON + "'; sleep 30 & echo $! > child; exit 0");
    runner->run(false);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_FALSE(engine->speedTestRunning());
    EXPECT_EQ(runner->message(), SpeedTestRunner::failedMessage);

    pid_t child = 0;
    std::ifstream(folder() + "/child") >> child;
    ASSERT_GT(child, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return processGone(child); }, 5000))
        << "the child went with the group";
}

TEST_F(SpeedTestRunnerTest, DestroyingTheRunnerEndsARunningTool) {
    makeRunner("echo $$ > tool.pid; exec sleep 30", {30, 5, 1024});
    runner->run(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.filePath("tool.pid")); }, 5000));
    pid_t tool = 0;
    std::ifstream(folder() + "/tool.pid") >> tool;
    QElapsedTimer elapsed;
    elapsed.start();
    runner.reset();
    EXPECT_LT(elapsed.elapsed(), 10000) << "not held up by the watchdog or the grace time";
    EXPECT_TRUE(processGone(tool));
}

TEST_F(SpeedTestRunnerTest, SkipReasons) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool scheduled;
        std::optional<SpeedTestSkip> reason;
    };
    const auto failFor = [this](int cycles) {
        sample = providerDown;
        for (int i = 0; i < cycles; ++i) {
            turn();
        }
    };
    const auto slowFor = [this](int cycles) {
        sample = slow;
        for (int i = 0; i < cycles; ++i) {
            turn();
        }
    };
    const Case cases[] = {
        {"open outage, scheduled", [&] { failFor(2); }, true, SpeedTestSkip::outage},
        {"open outage, manual", [&] { failFor(2); }, false, SpeedTestSkip::outage},
        {"open slowdown", [&] { slowFor(6); }, false, std::nullopt},
        {"metered link",
         [&] {
             path->report({true, LinkInfo::Kind::wifi, true, false, "wlan0"});
         },
         true, SpeedTestSkip::expensivePath},
        {"constrained link",
         [&] {
             path->report({true, LinkInfo::Kind::wifi, false, true, "wlan0"});
         },
         false, SpeedTestSkip::constrainedPath},
        {"a healthy line", [] {}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        makeRunner(std::string("echo '") + goodJSON + "'");
        engine->start();
        turn();
        c.arrange();
        test::DebugLines debug;
        runner->run(c.scheduled);
        const std::vector<std::string> log = debug.finish();
        if (!c.reason) {
            EXPECT_TRUE(runner->running());
            ASSERT_TRUE(waitUntilIdle());
            EXPECT_TRUE(runner->latest());
            continue;
        }
        EXPECT_FALSE(runner->running());
        EXPECT_FALSE(engine->speedTestRunning());
        EXPECT_EQ(runner->message(), std::string(message(*c.reason)));
        EXPECT_TRUE(speedTestEvents().empty());
        const std::string line = std::string("speed test ") + (c.scheduled ? "(scheduled) " : "") +
                                 "not run: " + std::string(toText(*c.reason));
        EXPECT_TRUE(has(log, line));
    }
}

TEST_F(SpeedTestRunnerTest, RequestWhileRunningIsSkippedAndTheTestCarriesOn) {
    makeRunner(std::string("while [ ! -e go ]; do sleep 0.02; done; echo '") + goodJSON + "'",
               {10, 0.5, 1024});
    runner->run(true);
    int messages = 0;
    QObject::connect(runner.get(), &SpeedTestRunner::messageChanged, [&] { ++messages; });

    test::DebugLines debug;
    runner->run(false);
    const std::vector<std::string> log = debug.finish();
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(runner->message(), "A speed test is already running.");
    EXPECT_TRUE(has(log, "speed test not run: alreadyRunning"));
    EXPECT_TRUE(runner->running());
    EXPECT_TRUE(engine->speedTestRunning());

    std::ofstream(folder() + "/go") << "";
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(runner->latest()) << "the running test finished";
    EXPECT_EQ(runner->message(), "A speed test is already running.")
        << "a finished test does not clear a skip message";
    settle(); // the test's event, posted as it started
    EXPECT_EQ(speedTestEvents().size(), 1u);
}

TEST_F(SpeedTestRunnerTest, ScheduleFollowsTheSettingEveryFiveMinutes) {
    makeRunner(std::string("echo '") + goodJSON + "'");
    runner->startSchedule();
    ASSERT_EQ(speedScheduler->delay, 300.0) << "the first check comes after 300 s, none at once";
    const auto fire = [this] {
        now += *speedScheduler->delay;
        auto pending = speedScheduler->pending;
        pending();
    };

    fire();
    EXPECT_FALSE(runner->running()) << "0 hours: only on request";
    EXPECT_EQ(speedScheduler->delay, 300.0) << "checks repeat";
    settingsStore.set("speedTestEveryHours", -3);
    fire();
    EXPECT_FALSE(runner->running());

    settingsStore.set("speedTestEveryHours", 6);
    fire();
    EXPECT_TRUE(runner->running()) << "never tested: due";
    ASSERT_TRUE(waitUntilIdle());
    settle(); // the test's event, posted as it started
    ASSERT_FALSE(speedTestEvents().empty());
    EXPECT_EQ(speedTestEvents().back().detail, "scheduled");
    const Instant last = runner->latest()->time;

    runner->runIfDue(last + 6 * 3600 - 60);
    EXPECT_FALSE(runner->running()) << "5 h 59 min after the last test";
    runner->runIfDue(last + 6 * 3600);
    EXPECT_TRUE(runner->running()) << "6 h after it";
    ASSERT_TRUE(waitUntilIdle());

    runner->startSchedule();
    EXPECT_EQ(speedScheduler->delay, 300.0) << "a restart schedules afresh";
}

TEST_F(SpeedTestRunnerTest, LatestStoredIsTheNewestUpToAMinuteAhead) {
    store->insert(StoredSpeedTest{now - 100, goodResult});
    store->insert(StoredSpeedTest{now + 30, {1e6, std::nullopt, {}, {}, {}}});
    store->insert(StoredSpeedTest{now + 90, goodResult});
    EXPECT_EQ(SpeedTestRunner::latestStored(*store, now)->time, now + 30);
    EXPECT_EQ(SpeedTestRunner::latestStored(*store, now - 200), std::nullopt);
    makeRunner("exit 1");
    EXPECT_EQ(runner->latest()->time, now + 30) << "asked at construction";
}

// The log's disk stops answering at launch, as a frozen file system does: the runner is made at
// once, its schedule starts no test while it cannot tell one is due, and the latest test follows
// once the disk answers.
TEST_F(SpeedTestRunnerTest, ALaunchOnAStalledDiskWaitsForTheLatestTestAndNothingElse) {
    DiskShim disk(std::chrono::seconds(20));
    engine.reset();
    writer.reset();
    store = std::make_unique<LogStore>(folder() + "/log.sqlite");
    store->insert(StoredSpeedTest{now - 100, goodResult});
    settingsStore.set("speedTestEveryHours", 6);

    disk.stall(DiskShim::Stalling::everything);
    waitForTheLog = false;
    QElapsedTimer launch;
    launch.start();
    makeRunner(std::string("echo '") + goodJSON + "'");
    EXPECT_LT(launch.elapsed(), 2000) << "the launch waited " << launch.elapsed() << " ms";
    QSignalSpy told(runner.get(), &SpeedTestRunner::latestChanged);
    runner->runIfDue(now);
    EXPECT_FALSE(runner->running()) << "not known to be due";
    EXPECT_FALSE(runner->latest());

    disk.release();
    ASSERT_TRUE(told.wait(10'000));
    ASSERT_TRUE(runner->latest());
    EXPECT_EQ(runner->latest()->time, now - 100);
    runner->runIfDue(now);
    EXPECT_FALSE(runner->running()) << "the latest test ran 100 s ago";
    EXPECT_FALSE(disk.timedOut());
    // The log goes before the disk under it.
    runner.reset();
    reader.reset();
    store.reset();
}

// While a write hangs on the disk, a finished test's result queued behind it is given up at the
// limit of units that may wait: it was shown as the latest while it waited, and no more.
TEST_F(SpeedTestRunnerTest, AResultGivenUpIsNotShownAsTheLatest) {
    DiskShim disk;
    engine.reset();
    writer.reset();
    store = std::make_unique<LogStore>(folder() + "/log.sqlite");
    writer = std::make_unique<LogWriter>(*store, 2);
    makeRunner(std::string("echo '") + goodJSON + "'");
    ASSERT_FALSE(runner->latest());
    const auto event = [this] {
        LogWrites unit;
        unit.events.push_back(MonitorEvent{now, Kind::resume, std::nullopt});
        return unit;
    };
    disk.stall();
    writer->post(event());
    ASSERT_TRUE(disk.waitForAHeldSync(std::chrono::seconds(10)));

    runner->run(false);
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_TRUE(runner->latest()) << "shown while it waits for the log";
    QSignalSpy told(runner.get(), &SpeedTestRunner::latestChanged);
    writer->post(event()); // one more than may wait: the result goes
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(told.count(), 1);
    EXPECT_FALSE(runner->latest());

    disk.release();
    settle();
    EXPECT_EQ(store->events(all).size(), 2u) << "the units around it are in";
    EXPECT_TRUE(store->speedTests(all).empty());
    EXPECT_FALSE(runner->latest());
    // The log goes before the disk under it.
    runner.reset();
    writer.reset();
    reader.reset();
    store.reset();
}

// At launch the log is opened by the store thread's first write. A runner made before that
// knows the latest stored test once the opening is done, without waiting for a schedule check:
// the reader waits for the opening. The debug log says what it learnt, in local time.
TEST_F(SpeedTestRunnerTest, ARunnerMadeBeforeTheLogIsOpenKnowsTheLatestTestOnceItIs) {
    const struct {
        const char* name;
        bool stored;
        std::string line;
    } cases[] = {
        {"a stored test", true, "speed test latest: 2023-11-14 22:11:40"},
        {"none stored", false, "speed test latest: none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opening(c.stored);
        openingLimit = std::chrono::minutes(1); // longer than a busy machine holds this thread
        test::DebugLines debug;
        makeRunner(std::string("echo '") + goodJSON + "'");
        QSignalSpy told(runner.get(), &SpeedTestRunner::latestChanged);
        EXPECT_FALSE(reader->finish(std::chrono::milliseconds(100)))
            << "the ask waits for the opening, it does not fail";

        LogWrites launch; // the launch's first write, which finishes the opening
        launch.closeIncidentsLeftOpen = true;
        store->submit(launch);
        ASSERT_TRUE(told.wait(10'000));
        EXPECT_EQ(runner->latest().has_value(), c.stored);
        if (c.stored) {
            EXPECT_EQ(runner->latest()->time, now - 100);
        }
        EXPECT_TRUE(has(debug.finish(), c.line));
        EXPECT_FALSE(speedScheduler->delay) << "no schedule was started";
    }
}

// An ask that could not read the log (the opening took longer than the reader waits) is asked
// again when a schedule check came while it was on its way: no scheduled test is due until the
// log told the latest test, and the check's ask is not lost.
TEST_F(SpeedTestRunnerTest, ALatestTestTheLogCannotTellYetIsAskedAgain) {
    opening(true);
    settingsStore.set("speedTestEveryHours", 6);
    openingLimit = std::chrono::milliseconds(0);
    makeRunner(std::string("echo '") + goodJSON + "'");
    QSignalSpy told(runner.get(), &SpeedTestRunner::latestChanged);
    // The ask made at construction is on its way: its answer comes with the next events.
    runner->runIfDue(now);
    EXPECT_FALSE(runner->running()) << "not known to be due";
    ASSERT_TRUE(reader->finish(std::chrono::seconds(10))) << "the first ask read nothing";

    LogWrites launch; // the launch's first write, which finishes the opening
    launch.closeIncidentsLeftOpen = true;
    store->submit(launch);
    ASSERT_TRUE(told.wait(10'000)) << "the check's ask was lost";
    ASSERT_TRUE(runner->latest());
    EXPECT_EQ(runner->latest()->time, now - 100);
    runner->runIfDue(now);
    EXPECT_FALSE(runner->running()) << "the latest test ran 100 s ago";
}

TEST_F(SpeedTestRunnerTest, RunsWithoutAnEngine) {
    makeRunner(std::string("echo '") + goodJSON + "'");
    engine.reset();
    runner->run(false);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(runner->latest()->result, goodResult);
}

} // namespace
} // namespace skelvane
