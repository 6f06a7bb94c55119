/*
 * Drives a MonitorEngine through start, outages, pause, sleep, clock steps and network lookups on
 * the fakes of EngineRig, and checks what it leaves in an in-memory log. A test sets `failing`,
 * `routing` or `prober->make`, fires the scheduled cycle with turn(), then compares the engine's
 * state, `scheduler->delay` and the stored rows. Log writes are posted, so settle() has to come
 * before a read that follows something other than a cycle; eventKinds() and eventsOf() do that
 * themselves. With `prober->hold` set, a cycle stays open until the test calls the answer kept in
 * `prober->pending`, which is how the tests place an event in the middle of a measurement.
 */
#include "monitor/MonitorEngine.h"
#include "EngineRig.h"
#include "store/LogStore.h"

#include <QCoreApplication>
#include <QThread>
#include <QVariant>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using Kind = MonitorEvent::Kind;

// Holds the log, the engine and a record of its signals. A test that needs a fresh log calls
// TearDown(), replaces `store` and calls SetUp() again, so both must stay callable more than once.
class MonitorEngineTest : public testing::Test, protected EngineRig {
protected:
    void SetUp() override {
        // Gives wlan0 a network name, which a context recorded on that interface takes as its
        // ssid.
        wifiNames = {{"wlan0", "Home"}};
        engine = makeEngine(*store);
        // Connected without a receiver object, so the lambda runs directly inside the emit and
        // `closed` is up to date as soon as the engine has announced. The signal also carries a
        // bool, which a functor may leave out.
        QObject::connect(engine.get(), &MonitorEngine::incidentClosed,
                         [this](const Incident& i) { closed.push_back(i); });
        QObject::connect(engine.get(), &MonitorEngine::cycleFinished,
                         [this](const std::optional<Incident>&) { ++cycles; });
    }

    // The log's writes go before the log.
    void TearDown() override {
        // `writer` belongs to the rig, a base class, and bases are destroyed after the members
        // declared here. Left to the destructors it would outlive `store`, so it is reset by hand,
        // after the engine.
        engine.reset();
        writer.reset();
    }

    void turns(int n) {
        for (int i = 0; i < n; ++i) {
            turn();
        }
    }

    // Both read the log once it took what was posted.
    std::vector<Kind> eventKinds() {
        settle();
        std::vector<Kind> kinds;
        for (const MonitorEvent& e : store->events(all)) {
            kinds.push_back(e.kind);
        }
        return kinds;
    }

    // Filters in the log's order, so back() and index 0 of the result mean the latest and the
    // earliest event of that kind.
    std::vector<MonitorEvent> eventsOf(Kind kind) {
        settle();
        std::vector<MonitorEvent> found;
        for (const MonitorEvent& e : store->events(all)) {
            if (e.kind == kind) {
                found.push_back(e);
            }
        }
        return found;
    }

    // Wide enough to hold the times the rig's clock takes, in seconds, so a query with it returns
    // the whole log.
    const TimeSpan all{0, 4e9};
    std::unique_ptr<LogStore> store = LogStore::inMemory();
    std::unique_ptr<MonitorEngine> engine;
    std::vector<Incident> closed;
    int cycles = 0;
};

// The first cycle waits for the path's first report, and runs as soon as it comes.
TEST_F(MonitorEngineTest, FirstCycleRunsAtTheFirstReportThenEveryInterval) {
    engine->start();
    // Starting twice must neither log a second launch nor arm a second first cycle.
    engine->start();
    EXPECT_EQ(eventKinds(), std::vector<Kind>{Kind::launch}) << "a second start changes nothing";
    EXPECT_TRUE(path->started);
    EXPECT_EQ(scheduler->delay, MonitorEngine::firstReportLimit);
    const LinkInfo wired{true, LinkInfo::Kind::ethernet, false, false, "eth0"};
    path->report(wired);
    // The report replaces the wait of firstReportLimit by a delay of zero; the cycle still goes
    // through the scheduler and is not run inside the report.
    ASSERT_EQ(scheduler->delay, 0.0);

    turn();
    ASSERT_EQ(prober->links.size(), 1u);
    EXPECT_EQ(prober->links[0], wired);
    EXPECT_EQ(engine->lastState(), CycleState::ok);
    EXPECT_EQ(engine->glyph(), StatusGlyph::online);
    EXPECT_EQ(scheduler->delay, 10.0);

    turns(2);
    EXPECT_EQ(store->samples(all).size(), 3u);
    // The cycles ran at now - 20, now - 10 and now: the first had no delay and the two after it 10
    // s each. The span is extended in place rather than split per cycle.
    EXPECT_EQ(store->spans(all), (std::vector<TimeSpan>{{now - 20, now}}))
        << "one span from the first measured cycle to the last";
    EXPECT_EQ(cycles, 3);
}

// A path watcher that does not report holds the first cycle up for the limit only; it then runs
// with the fallback link, and a report after it moves no cycle.
TEST_F(MonitorEngineTest, FirstCycleWaitsForTheFirstReportWithinALimit) {
    engine->start();
    // No report has come, so this turn lets the whole firstReportLimit pass, as the launch event's
    // time confirms below.
    turn();
    ASSERT_EQ(prober->links.size(), 1u);
    EXPECT_EQ(prober->links[0], LinkInfo{}) << "before the first report: the fallback link";
    EXPECT_EQ(now - store->events(all).at(0).time, MonitorEngine::firstReportLimit);
    EXPECT_EQ(scheduler->delay, 10.0);
    path->report(LinkInfo{true, LinkInfo::Kind::ethernet, false, false, "eth0"});
    // The first cycle has already run, so this report must not pull the next one forward to zero
    // as it would have done before.
    EXPECT_EQ(scheduler->delay, 10.0);
    settle();
    EXPECT_EQ(store->contexts(all).size(), 1u) << "the report is recorded all the same";
}

// What the prober measures on `link` where nothing answers: on no interface, nothing at all.
CycleSample silentOn(const LinkInfo& link, Instant t) {
    // The link decides the verdict: with no interface there are no targets and no DNS probe to
    // fail, which reads noNetwork, while the same silence on an interface reads internetDown.
    if (link.kind == LinkInfo::Kind::none) {
        return {t, false, std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt};
    }
    return {t,
            true,
            std::nullopt,
            {{"1.1.1.1", PingStats::none(1)}},
            false,
            DNSProbe{false, false, std::nullopt},
            std::nullopt};
}

// A computer without a network whose path watcher has not answered by the limit: measured on
// the fallback link, the silence would read internetDown. Nothing is recorded until the report,
// which runs the cycle again at once with the link that decides it.
TEST_F(MonitorEngineTest, ASilentCycleBeforeTheFirstReportWaitsForIt) {
    // Looks at the link the prober was last asked to measure on, so one function serves both the
    // fallback cycles and those after the report.
    prober->make = [this](Instant t) { return silentOn(prober->links.back(), t); };
    engine->start();
    turn();
    turn();
    // Both cycles did measure, on the fallback link; it is their result that was held back, not
    // the probing.
    ASSERT_EQ(prober->links, std::vector<LinkInfo>(2, LinkInfo{}));
    EXPECT_TRUE(store->samples(all).empty()) << "a verdict without the link was recorded";
    EXPECT_EQ(engine->lastState(), std::nullopt);
    EXPECT_EQ(engine->glyph(), StatusGlyph::notMonitoring);
    // A withheld cycle is not announced either, so listeners see no verdict that the log lacks.
    EXPECT_EQ(cycles, 0);
    EXPECT_EQ(scheduler->delay, 10.0) << "without a report the cycle is tried an interval on";

    path->report(LinkInfo{false, LinkInfo::Kind::none, false, false, std::nullopt});
    ASSERT_EQ(scheduler->delay, 0.0) << "the report runs the cycle at once";
    turns(2);
    const auto samples = store->samples(all);
    // Two, not four: the withheld measurements are not added afterwards, only the cycles run since
    // the report count.
    ASSERT_EQ(samples.size(), 2u);
    for (const StoredSample& stored : samples) {
        EXPECT_EQ(stored.state, CycleState::noNetwork);
    }
    EXPECT_EQ(cycles, 2);
}

// A report that comes while the cycle measures on the fallback link runs it again at once; on a
// link with a network the same silence is a failure past this computer, recorded as measured.
TEST_F(MonitorEngineTest, AReportDuringASilentCycleRunsItAgainWithTheLink) {
    prober->make = [this](Instant t) { return silentOn(prober->links.back(), t); };
    // Keeps the answer back, so that the report below arrives between the start of the cycle and
    // its end.
    prober->hold = true;
    engine->start();
    turn();
    const LinkInfo wired{true, LinkInfo::Kind::ethernet, false, false, "eth0"};
    path->report(wired);
    EXPECT_FALSE(scheduler->pending) << "the cycle still measures";
    // Takes the list out before calling the answer, so the held entry is gone from the prober when
    // the next cycle measures.
    std::exchange(prober->pending, {}).at(0)();
    settle();
    EXPECT_TRUE(store->samples(all).empty()) << "a verdict without the link was recorded";
    // The report could not reschedule a cycle that was still running, so the zero delay is set
    // once its answer has come in and been withheld.
    ASSERT_EQ(scheduler->delay, 0.0);

    prober->hold = false;
    turn();
    ASSERT_EQ(prober->links, (std::vector<LinkInfo>{LinkInfo{}, wired}));
    EXPECT_EQ(engine->lastState(), CycleState::internetDown);
    EXPECT_EQ(store->samples(all).size(), 1u);
}

TEST_F(MonitorEngineTest, OutageOpensAndClosesWithItsRowRewritten) {
    engine->start();
    turn();
    failing = true;
    turn();
    EXPECT_EQ(engine->lastState(), CycleState::ispDown);
    EXPECT_EQ(engine->glyph(), StatusGlyph::down);
    EXPECT_EQ(scheduler->delay, 2.0) << "a single failing verdict shortens the interval";
    // The first failing check, taken before the incident exists: the incident opens one cycle
    // later but is dated back to here.
    const Instant start = now;

    turn();
    ASSERT_TRUE(engine->openIncident());
    // The row is written when the outage opens, not when it closes, so an open outage is already
    // in the log.
    auto rows = store->incidents(all);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].incident.start, start);
    EXPECT_EQ(rows[0].incident.lastFailing, now);

    turn();
    rows = store->incidents(all);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].incident.lastFailing, now) << "rewritten every cycle while open";
    // Three includes the failing check from before the incident opened: one at `start`, one that
    // opened it and one since.
    EXPECT_EQ(rows[0].incident.stateCounts, (StateCounts{{CycleState::ispDown, 3}}));

    failing = false;
    // The open incident has a 2 s interval, so the first good check falls at now + 2. Closing
    // takes three good checks, at 2, 4 and 6 s, but the end is dated to the first of them.
    const Instant recoveredAt = now + 2;
    turns(2);
    // Two good checks do not close the outage, and until it closes the short interval stays.
    EXPECT_EQ(scheduler->delay, 2.0) << "still open";
    turn();
    EXPECT_FALSE(engine->openIncident());
    ASSERT_EQ(closed.size(), 1u);
    rows = store->incidents(all);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].incident.end, recoveredAt);
    EXPECT_EQ(rows[0].incident.endReason, IncidentEnd::recovered);
    EXPECT_EQ(engine->glyph(), StatusGlyph::online);
    EXPECT_EQ(scheduler->delay, 10.0);
}

TEST_F(MonitorEngineTest, PauseClosesTheIncidentAndSuppressesCycles) {
    engine->start();
    failing = true;
    // Two failing cycles in a row are enough to open an incident.
    turns(2);
    ASSERT_TRUE(engine->openIncident());

    engine->setPaused(true);
    // Pausing again must not log a second pause or close anything twice.
    engine->setPaused(true);
    EXPECT_EQ(eventsOf(Kind::pause).size(), 1u);
    EXPECT_TRUE(engine->isPaused());
    EXPECT_EQ(engine->glyph(), StatusGlyph::notMonitoring) << "at once, before the next cycle";
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].endReason, IncidentEnd::monitoringStopped);
    // The stored row has to carry the same reason as the announced incident. eventsOf() above has
    // already waited for the write.
    EXPECT_EQ(store->incidents(all)[0].incident.endReason, IncidentEnd::monitoringStopped);

    const auto probed = prober->links.size();
    turn();
    EXPECT_EQ(prober->links.size(), probed) << "a paused cycle is not measured";
    // A paused cycle still leaves a sample, marked as not monitored, so the log shows the pause
    // instead of a hole.
    EXPECT_EQ(store->samples(all).back().state, CycleState::notMonitored);
    EXPECT_EQ(engine->lastSample()->suppression, Suppression::paused);
    // The incident was closed by the pause, so its 2 s interval is gone as well.
    EXPECT_EQ(scheduler->delay, 10.0);

    engine->setPaused(false);
    engine->setPaused(false);
    EXPECT_EQ(eventsOf(Kind::resume).size(), 1u);
    EXPECT_EQ(scheduler->delay, 0.0) << "the first check after a resume runs at once";
    failing = false;
    turn();
    EXPECT_EQ(prober->links.size(), probed + 1);
    EXPECT_EQ(store->spans(all).size(), 2u) << "a new span after the pause";
}

TEST_F(MonitorEngineTest, SleepAndWakeWithTheSettleTime) {
    engine->start();
    failing = true;
    turns(2);
    Q_EMIT sleepWake->willSleep();
    // `handled` counts the releases of the sleep delay. The engine may release it only after the
    // rows are stored, or the computer could sleep with them unwritten.
    EXPECT_EQ(sleepWake->handled, 0) << "not before the sleep rows are written";
    settle();
    EXPECT_EQ(sleepWake->handled, 1) << "the sleep rows are written, the delay released";
    EXPECT_EQ(closed.size(), 1u);
    EXPECT_EQ(engine->glyph(), StatusGlyph::notMonitoring);
    EXPECT_EQ(eventKinds().back(), Kind::sleep);

    // The cycle comes an hour late, far beyond what counts as a clock gap, yet being asleep takes
    // precedence as the reason.
    turn(3600);
    EXPECT_EQ(engine->lastSample()->suppression, Suppression::asleep);
    Q_EMIT sleepWake->didWake();
    EXPECT_EQ(eventKinds().back(), Kind::wake);
    const Instant wokeAt = now;

    failing = false;
    turn();
    EXPECT_EQ(engine->lastSample()->suppression, Suppression::waking);
    // Steps through the settle time cycle by cycle. The loop leaves at the first cycle 60 s or
    // more after the wake, which must be the first one measured.
    while (now - wokeAt < 60) {
        EXPECT_EQ(engine->lastSample()->suppression, Suppression::waking);
        turn();
    }
    EXPECT_EQ(engine->lastSample()->suppression, std::nullopt) << "measured from 60 s on";
    EXPECT_EQ(engine->lastState(), CycleState::ok);
}

TEST_F(MonitorEngineTest, PathChangesRecordContextsAndSettle) {
    engine->start();
    path->report(LinkInfo{true, LinkInfo::Kind::ethernet, false, false, "eth0"});
    EXPECT_TRUE(eventsOf(Kind::networkChange).empty()) << "the first report is no change";
    ASSERT_EQ(store->contexts(all).size(), 1u);
    EXPECT_EQ(store->contexts(all)[0].linkKind, "ethernet");
    EXPECT_EQ(store->contexts(all)[0].gateway, "192.168.1.1");
    turn();
    EXPECT_EQ(engine->lastState(), CycleState::ok);

    // A resolver on the loopback address marks the context as a tunnel, although neither the link
    // nor the gateway changed in that respect.
    routing.dnsServers = {"127.0.0.53"};
    path->report(LinkInfo{true, LinkInfo::Kind::wifi, false, false, "wlan0"});
    // The first report set the baseline silently; this second, different one is the first to be
    // logged as a change.
    const auto changes = eventsOf(Kind::networkChange);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].detail, "path wifi wlan0");
    const auto contexts = store->contexts(all);
    ASSERT_EQ(contexts.size(), 2u);
    EXPECT_EQ(contexts[1].ssid, "Home");
    EXPECT_TRUE(contexts[1].tunnel) << "the local resolver stub counts";

    const Instant changedAt = now;
    turn();
    EXPECT_EQ(engine->lastSample()->suppression, Suppression::switchingNetwork);
    // The settle time after a network change is 15 s, against 60 s after a wake; the first cycle
    // at or past it is measured again.
    while (now - changedAt < 15) {
        turn();
    }
    EXPECT_EQ(engine->lastSample()->suppression, std::nullopt);
    path->report(LinkInfo{true, LinkInfo::Kind::wifi, false, false, "wlan0"});
    EXPECT_EQ(eventsOf(Kind::networkChange).size(), 1u) << "an equal report is no change";
}

TEST_F(MonitorEngineTest, RoutingChanges) {
    routing = {"10.9.9.9", "eth1", {}};
    engine->start();
    // Changed between start() and the first cycle, to show that the first cycle sets the baseline:
    // the routing seen at start is not compared with it.
    routing = {"192.168.1.1", "eth0", {"192.168.1.1"}};
    turn();
    EXPECT_TRUE(eventsOf(Kind::networkChange).empty()) << "the first cycle takes it silently";
    EXPECT_EQ(engine->routing().gateway, "192.168.1.1");

    routing.dnsServers = {"9.9.9.9"};
    turn();
    EXPECT_TRUE(eventsOf(Kind::networkChange).empty()) << "DNS servers alone are no change";
    // The new servers are still taken over, though they cause no event and no settle time.
    EXPECT_EQ(engine->routing().dnsServers, std::vector<std::string>{"9.9.9.9"});

    routing.gateway.reset();
    turn();
    const auto changes = eventsOf(Kind::networkChange);
    ASSERT_EQ(changes.size(), 1u);
    // A missing gateway is written as a dash, while the interface it went through is still named.
    EXPECT_EQ(changes[0].detail, "gateway - via eth0");
    EXPECT_EQ(store->contexts(all).size(), 1u);
    EXPECT_EQ(engine->lastSample()->suppression, Suppression::switchingNetwork)
        << "the cycle that found it already settles";
}

TEST_F(MonitorEngineTest, ClockGapIsNotMeasured) {
    engine->start();
    turn();
    // The argument is added to the 10 s delay, so 64.5 s have passed, which the event rounds to
    // 65.
    turn(54.5);
    EXPECT_EQ(engine->lastSample()->suppression, Suppression::clockGap);
    const auto gaps = eventsOf(Kind::clockGap);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].detail, "65 s since the last check");
    // 10 s of delay and 20 s on top make 30 s, the longest gap still measured at this interval;
    // the limit itself is included.
    turn(20);
    EXPECT_EQ(engine->lastSample()->suppression, std::nullopt) << "exactly at the allowance";
}

// The wall clock set back an hour during an outage: the outage and the span end at the last
// check, and monitoring starts again at the new time; no row ends before it starts.
TEST_F(MonitorEngineTest, AWallClockSteppedBackEndsWhatIsOpenAtTheLastCheck) {
    engine->start();
    turn();
    // The next check comes 9 s after the last one instead of 10, which still lies ahead of it.
    now -= 1; // a small correction is no step
    turn();
    EXPECT_EQ(engine->lastSample()->suppression, std::nullopt);
    failing = true;
    turns(3);
    ASSERT_TRUE(engine->openIncident());
    const Instant lastCheck = now;

    // The check is due 2 s later, so it runs at lastCheck - 3598. The event still says 3600 s,
    // because the step is measured from the time the check should have had.
    now -= 3600;
    turn();
    EXPECT_EQ(engine->lastSample()->suppression, Suppression::clockGap);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].endReason, IncidentEnd::monitoringStopped);
    // The end is the last check on the old time. Taking the current time would put the end about
    // an hour before the start.
    EXPECT_EQ(closed[0].end, lastCheck);
    const auto gaps = eventsOf(Kind::clockGap);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].detail, "clock stepped back 3600 s");
    const Instant restart = now;

    // `failing` is still set, so a second outage opens, and it must start on the new time.
    turns(4);
    ASSERT_TRUE(engine->openIncident());
    EXPECT_GT(engine->openIncident()->start, restart);
    for (const StoredIncident& stored : store->incidents(all)) {
        // An incident still open has no end yet, so its last failing check stands in for it.
        EXPECT_LE(stored.incident.start, stored.incident.end.value_or(stored.incident.lastFailing));
    }
    // In time order: the new span comes first.
    const std::vector<TimeSpan> spans = store->spans(all);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_GT(spans[0].start, restart);
    EXPECT_EQ(spans[0].end, now);
    EXPECT_EQ(spans[1].end, lastCheck);
}

// After a failing verdict the next sleep is short and the one after the recovery long again; the
// gap test of the cycle after that long sleep must allow for it.
TEST_F(MonitorEngineTest, LongIntervalAfterAFailingVerdictIsNoClockGap) {
    // A blip is one failing verdict, which shortens the interval without opening an incident;
    // three in a row open one, which then takes several good cycles to close.
    struct Case {
        const char* name;
        double interval;
        int failingCycles;
    };
    const Case cases[] = {
        {"a blip at 30 s", 30, 1},
        {"a blip at 60 s", 60, 1},
        {"an outage's end at 30 s", 30, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the engine and the writer use the old log, so they go before it is
        // replaced, and SetUp() then builds on the new one.
        TearDown();
        store = LogStore::inMemory();
        SetUp(); // a fresh engine on the fresh log
        engine->apply(Thresholds::standard(), c.interval, nullptr);
        engine->start();
        turn();
        failing = true;
        turns(c.failingCycles);
        failing = false;
        // Runs good cycles at the short interval until the engine has scheduled the long one
        // again, however many that takes.
        while (scheduler->delay != c.interval) {
            turn();
        }
        // The cycle under test: the sleep before the last check was 2 s, this one is the full 30
        // or 60 s. Judged by the short interval it would look like a gap.
        turn();
        EXPECT_EQ(engine->lastSample()->suppression, std::nullopt);
        EXPECT_TRUE(eventsOf(Kind::clockGap).empty());
    }
}

TEST_F(MonitorEngineTest, SpeedTestSuppressesCycles) {
    engine->start();
    engine->setSpeedTestRunning(true);
    turn();
    EXPECT_EQ(engine->lastSample()->suppression, Suppression::speedTest);
    engine->setSpeedTestRunning(false);
    // No settle time follows a speed test, unlike a wake or a network change; the next cycle is
    // measured at once.
    turn();
    EXPECT_EQ(engine->lastState(), CycleState::ok);
}

TEST_F(MonitorEngineTest, StopClosesTheIncidentAndDropsACycleInFlight) {
    engine->start();
    failing = true;
    turns(2);
    ASSERT_TRUE(engine->openIncident());
    prober->hold = true;
    turn();
    ASSERT_EQ(prober->pending.size(), 1u);
    // Counted with a cycle in flight, so a row added by its late answer would show.
    const auto samplesBefore = store->samples(all).size();

    engine->stop();
    settle();
    EXPECT_FALSE(path->started);
    EXPECT_FALSE(scheduler->pending);
    ASSERT_EQ(closed.size(), 1u);
    const auto rows = store->incidents(all);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].incident.endReason, IncidentEnd::monitoringStopped);
    EXPECT_EQ(eventKinds().back(), Kind::quit);

    // The prober answers after the stop. The answer must add no sample, change no incident and
    // schedule no further cycle.
    prober->pending[0]();
    settle();
    EXPECT_EQ(store->samples(all).size(), samplesBefore) << "nothing after quit";
    EXPECT_EQ(eventKinds().back(), Kind::quit);
    EXPECT_EQ(store->incidents(all), rows);
    EXPECT_FALSE(scheduler->pending);

    Q_EMIT sleepWake->willSleep();
    EXPECT_EQ(eventKinds().back(), Kind::quit) << "no observers after stop";
}

// Each cycle loses one echo of four: never slow by itself, slow once the window of 8 is full.
TEST_F(MonitorEngineTest, ApplyKeepsTheLossHistoryUnlessTheWindowSizeChanges) {
    prober->make = [](Instant t) {
        CycleSample sample = good(t);
        // Four echoes sent, three answered at 20 ms, far below the latency limits used here, so
        // loss alone can make the verdict degraded.
        sample.targets = {{"1.1.1.1", {4, 3, {20, 20, 20}}}};
        return sample;
    };
    Thresholds thresholds = Thresholds::standard();
    thresholds.lossWindowPings = 8;
    thresholds.sustainedLoss = 0.25;
    engine->apply(thresholds, 10, nullptr);
    engine->start();
    turn();
    EXPECT_EQ(engine->lastState(), CycleState::ok) << "half a window";

    // Changes a threshold that has nothing to do with the window. The two cycles together lose 2
    // of 8, exactly the 0.25 of sustainedLoss, so degraded also shows that reaching the limit is
    // enough.
    thresholds.latencyMs = 140;
    engine->apply(thresholds, 10, nullptr);
    turn();
    EXPECT_EQ(engine->lastState(), CycleState::degraded) << "the first half was kept";

    // Had the history been kept, this cycle would fill the window with 3 lost of 12, again 0.25
    // and degraded. The ok verdict proves that it was emptied.
    thresholds.lossWindowPings = 12;
    engine->apply(thresholds, 10, nullptr);
    turn();
    EXPECT_EQ(engine->lastState(), CycleState::ok) << "a new size starts an empty window";
}

TEST_F(MonitorEngineTest, ApplyTakesTheIntervalAtTheNextSleepAndTheRunnerAtTheNextCycle) {
    engine->start();
    turn();
    Thresholds slower = Thresholds::standard();
    slower.latencyMs = 10;
    // A null runner keeps the current one; only the thresholds and the interval change.
    engine->apply(slower, 30, nullptr);
    EXPECT_EQ(scheduler->delay, 10.0) << "the new interval takes effect at the next sleep";
    turn();
    // The new latency limit already applies to this cycle, although the sleep before it was still
    // the old 10 s.
    EXPECT_EQ(engine->lastState(), CycleState::degraded);
    EXPECT_EQ(scheduler->delay, 30.0);

    auto other = std::make_shared<FakeProber>();
    other->make = [](Instant t) { return providerDown(t); };
    engine->apply(slower, 30, other);
    turn();
    EXPECT_EQ(other->links.size(), 1u) << "the new runner measures from the next cycle";
    EXPECT_EQ(engine->lastState(), CycleState::ispDown);
}

TEST_F(MonitorEngineTest, RunnerReplacedMidCycleStillAnswers) {
    auto held = std::make_shared<FakeProber>();
    held->make = good;
    held->hold = true;
    const std::weak_ptr<FakeProber> weak = held;
    // Moves the only strong reference into the engine, so that `weak` tells whether the engine
    // still holds the runner.
    engine->apply(Thresholds::standard(), 10, std::move(held));
    engine->start();
    turn();
    ASSERT_EQ(weak.lock()->pending.size(), 1u);

    engine->apply(Thresholds::standard(), 10, prober);
    ASSERT_FALSE(weak.expired()) << "kept for the answer still due";
    // The answer of the replaced runner still counts: it completes the running cycle and gives the
    // one sample checked below.
    weak.lock()->pending[0]();
    settle();
    EXPECT_EQ(store->samples(all).size(), 1u);
    turn();
    EXPECT_EQ(prober->links.size(), 1u);
    EXPECT_TRUE(weak.expired()) << "let go once the next cycle started";
}

TEST_F(MonitorEngineTest, DestroyingTheEngineFreesTheRunnerOfACycleInFlight) {
    auto held = std::make_shared<FakeProber>();
    held->make = good;
    held->hold = true;
    const std::weak_ptr<FakeProber> weak = held;
    engine->apply(Thresholds::standard(), 10, std::move(held));
    engine->start();
    turn();
    ASSERT_EQ(weak.lock()->pending.size(), 1u);
    // A copy, since the list it comes from is destroyed together with the runner when the engine
    // goes.
    const std::function<void()> lateAnswer = weak.lock()->pending[0];

    engine.reset();
    EXPECT_TRUE(weak.expired());
    // Called with the engine gone: it must neither reach into the engine nor write to the log.
    lateAnswer();
    EXPECT_TRUE(store->samples(all).empty()) << "dropped";
}

// A listener on another thread gets every announcement, queued, and reads the same state
// through the properties.
TEST_F(MonitorEngineTest, SignalsReachAListenerOnAnotherThread) {
    QThread thread;
    QObject listener;
    // With the receiver living on another thread, the default connection type queues the calls
    // there.
    listener.moveToThread(&thread);
    thread.start();
    struct Heard {
        std::vector<std::optional<Incident>> cycles;
        std::vector<Incident> opened;
        std::vector<Incident> closed;
    };
    Heard heard; // written on the listener's thread only until it has stopped
    QObject::connect(engine.get(), &MonitorEngine::cycleFinished, &listener,
                     [&](const std::optional<Incident>& open) { heard.cycles.push_back(open); });
    QObject::connect(engine.get(), &MonitorEngine::incidentOpened, &listener,
                     [&](const Incident& incident) { heard.opened.push_back(incident); });
    QObject::connect(engine.get(), &MonitorEngine::incidentClosed, &listener,
                     [&](const Incident& incident) { heard.closed.push_back(incident); });

    engine->start();
    failing = true;
    turns(2);
    const std::optional<Incident> open = engine->openIncident();
    ASSERT_TRUE(open);
    // Reads through the property system as well, which works only if the value types are
    // registered with Qt's meta-type system.
    EXPECT_EQ(engine->property("openIncident").value<std::optional<Incident>>(), open);
    EXPECT_EQ(engine->property("glyph").value<StatusGlyph>(), StatusGlyph::down);
    EXPECT_EQ(engine->property("lastState").value<std::optional<CycleState>>(),
              CycleState::ispDown);
    engine->stop();

    // Queued behind the announcements, so the listener has heard them all when it stops.
    QMetaObject::invokeMethod(
        &listener, [&] { thread.quit(); }, Qt::QueuedConnection);
    // The limit keeps a lost event from hanging the test. If it runs out, the thread is still
    // stopped and joined before the check, as a running QThread must not be destroyed and its
    // lambdas refer to locals here.
    const bool stopped = thread.wait(5000);
    if (!stopped) {
        thread.quit();
        thread.wait();
    }
    ASSERT_TRUE(stopped);
    // Two cycles ran; stopping announces the closed incident but no further cycle.
    ASSERT_EQ(heard.cycles.size(), 2u);
    EXPECT_EQ(heard.cycles[1], open);
    EXPECT_EQ(heard.opened, std::vector<Incident>{*open});
    ASSERT_EQ(heard.closed.size(), 1u);
    EXPECT_EQ(heard.closed[0].endReason, IncidentEnd::monitoringStopped);
}

// Adds a lookup hook that only collects the completions. A test answers a request by calling its
// entry in `lookups`, at a moment of its choosing, or leaves it unanswered.
class NetworkLookupTest : public MonitorEngineTest {
protected:
    void SetUp() override {
        MonitorEngineTest::SetUp();
        // Set before start(), with a wired link reported after it, so each test begins with a
        // fresh context and the first cycle due at once.
        engine->setNetworkLookup(
            [this](MonitorEngine::LookupCompletion done) { lookups.push_back(std::move(done)); });
        engine->start();
        path->report(LinkInfo{true, LinkInfo::Kind::ethernet, false, false, "eth0"});
    }

    // Besides waiting for the log, this delivers the events queued on this thread, so it comes
    // before a test looks for new entries in `lookups` or for the effect of an answer.
    void settle() {
        EngineRig::settle();
        QCoreApplication::processEvents();
    }

    std::vector<MonitorEngine::LookupCompletion> lookups;
};

TEST_F(NetworkLookupTest, FillsTheContextThenFollowsTheSchedule) {
    turn();
    settle();
    ASSERT_EQ(lookups.size(), 1u) << "a new context is looked up at the first good cycle";
    lookups[0](NetworkLookupResult{"203.0.113.7", "Example Net", 64500});
    settle();
    auto contexts = store->contexts(all);
    ASSERT_EQ(contexts.size(), 1u) << "filled in place";
    EXPECT_EQ(contexts[0].publicIP, "203.0.113.7");
    EXPECT_EQ(contexts[0].provider, "Example Net");

    turn();
    settle();
    EXPECT_EQ(lookups.size(), 1u) << "not due for an hour";
    advance(3600);
    settle();
    ASSERT_EQ(lookups.size(), 2u);
    // The number given the first time, 64500, is missing here, and the answer still counts as
    // equal.
    lookups[1](NetworkLookupResult{"203.0.113.7", "Example Net", std::nullopt});
    settle();
    EXPECT_EQ(store->contexts(all).size(), 1u) << "an equal answer writes nothing";

    advance(3600);
    settle();
    ASSERT_EQ(lookups.size(), 3u);
    lookups[2](NetworkLookupResult{"198.51.100.9", "Other Net", std::nullopt});
    settle();
    contexts = store->contexts(all);
    ASSERT_EQ(contexts.size(), 2u) << "a different answer starts a new context";
    EXPECT_EQ(contexts[1].publicIP, "198.51.100.9");
    // The link details are carried over from the context before; only what the lookup found is
    // new.
    EXPECT_EQ(contexts[1].linkKind, "ethernet");
}

TEST_F(NetworkLookupTest, RetriesAfterFiveMinutesAndSkipsFailingCycles) {
    failing = true;
    turn();
    settle();
    EXPECT_TRUE(lookups.empty()) << "no lookup after a failing verdict";
    failing = false;
    // The first good cycle sends the request, and the two after it send no other while it is
    // unanswered.
    turns(3);
    settle();
    ASSERT_EQ(lookups.size(), 1u);
    // An empty result is a failed attempt, which sets the shorter retry time instead of the hour.
    lookups[0](std::nullopt);
    turn();
    settle();
    EXPECT_EQ(lookups.size(), 1u);
    advance(300);
    settle();
    EXPECT_EQ(lookups.size(), 2u) << "retried 300 s after a failed attempt";
}

// The hook's owner may drop a request in flight without answering: switching the lookup off and
// on again must not leave the engine waiting for it.
TEST_F(NetworkLookupTest, SwitchedOffAndOnWhileARequestRuns) {
    turn();
    settle();
    ASSERT_EQ(lookups.size(), 1u);
    // Kept to be answered late, after the hook it belongs to has been replaced.
    const MonitorEngine::LookupCompletion stale = std::move(lookups[0]);
    lookups.clear();
    engine->setNetworkLookup(nullptr);
    EXPECT_FALSE(engine->hasNetworkLookup());
    engine->setNetworkLookup(
        [this](MonitorEngine::LookupCompletion done) { lookups.push_back(std::move(done)); });

    advance(300);
    settle();
    ASSERT_EQ(lookups.size(), 1u) << "looked up again at the retry time";
    // The context still lacks an address, so this would be written if the engine did not tell the
    // requests of the two hooks apart.
    stale(NetworkLookupResult{"198.51.100.9", "Old Net", std::nullopt});
    settle();
    EXPECT_EQ(store->contexts(all).at(0).publicIP, std::nullopt) << "the old hook's answer";
    lookups[0](NetworkLookupResult{"203.0.113.7", "Example Net", std::nullopt});
    settle();
    EXPECT_EQ(store->contexts(all).at(0).publicIP, "203.0.113.7");
}

TEST_F(NetworkLookupTest, AnswerForAnOldContextIsDropped) {
    turn();
    settle();
    ASSERT_EQ(lookups.size(), 1u);
    // The first cycle ran without delay, at the time of the first report. The second step gives
    // the wifi context a time of its own.
    now += 1;
    path->report(LinkInfo{true, LinkInfo::Kind::wifi, false, false, "wlan0"});
    lookups[0](NetworkLookupResult{"203.0.113.7", "Example Net", std::nullopt});
    settle();
    // Neither context may get the address: the old one is no longer current, and the answer was
    // not obtained on the new one.
    for (const NetworkContext& context : store->contexts(all)) {
        EXPECT_EQ(context.publicIP, std::nullopt);
    }
}

TEST_F(NetworkLookupTest, AWallClockSteppedBackKeepsTheWaitItsLength) {
    turn();
    settle();
    ASSERT_EQ(lookups.size(), 1u);
    lookups[0](std::nullopt);
    // The retry was due 300 s after the failure. Left on the old time, it would now be 3900 s
    // away.
    now -= 3600;
    turns(3);
    settle();
    EXPECT_EQ(lookups.size(), 1u) << "the retry is 300 s away on the new time too";
    advance(300);
    settle();
    EXPECT_EQ(lookups.size(), 2u);
}

TEST_F(NetworkLookupTest, AnswerAfterMonitoringStoppedIsDropped) {
    turn();
    settle();
    ASSERT_EQ(lookups.size(), 1u);
    // Stops with the request still out, so its answer comes when the quit event has already ended
    // the log.
    engine->stop();
    lookups[0](NetworkLookupResult{"203.0.113.7", "Example Net", std::nullopt});
    settle();
    EXPECT_EQ(store->contexts(all).at(0).publicIP, std::nullopt) << "nothing is written after quit";
}

} // namespace
} // namespace skelvane
