#include "DNSResponder.h"
#include "EngineRig.h"
#include "LabEngineServices.h"
#include "LabTest.h"
#include "alerts/AlertPolicy.h"
#include "monitor/MonitorEngine.h"
#include "probes/CycleRunner.h"
#include "probes/NetworkPath.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"

#include <chrono>

namespace skelvane::test {
namespace {

using MonitorEngineLabTest = LabTest;

// The real engine, cycle runner, path watcher and boot-clock sleeps, inside the lab: the peer is
// the router and owns the two internet targets; switching its echo replies off is an outage.
TEST_F(MonitorEngineLabTest, OutageOpensAndClosesAgainstARealPeer) {
    const DNSResponder dns(*lab, "203.0.113.1", DNSResponder::Mode::answer, 3);
    const auto store = LogStore::inMemory();
    std::vector<CycleState> states;
    std::vector<Incident> closed;

    lab->inClient([&] {
        auto runner =
            std::make_shared<CycleRunner>(std::vector<std::string>{"203.0.113.1", "203.0.113.2"});
        // Nobody listens there: the page check fails at once.
        runner->httpURL = "http://203.0.113.2:81/";
        const MonitorEngine::Timing quick{1, 0.5, 60, 15, 20};
        // Going at the end of the run, it waits for the last rows.
        LogWriter writer(*store);
        MonitorEngine engine(writer, runner, Thresholds::standard(), IncidentRules::standard(),
                             quick, labEngineServices({"198.51.100.2", "c0", {"203.0.113.1"}}));
        QObject::connect(
            &engine, &MonitorEngine::cycleFinished,
            [&](const std::optional<Incident>&) { states.push_back(*engine.lastState()); });
        QObject::connect(&engine, &MonitorEngine::incidentClosed,
                         [&](const Incident& incident) { closed.push_back(incident); });
        engine.start();

        const auto count = [&](CycleState state) {
            return std::count(states.begin(), states.end(), state);
        };
        ASSERT_TRUE(waitFor([&] { return count(CycleState::ok) >= 2; }, std::chrono::seconds(30)));
        lab->exec(lab->peer(), "sysctl -qw net.ipv4.icmp_echo_ignore_all=1");
        ASSERT_TRUE(
            waitFor([&] { return engine.openIncident().has_value(); }, std::chrono::seconds(30)));
        EXPECT_EQ(engine.glyph(), StatusGlyph::down);
        lab->exec(lab->peer(), "sysctl -qw net.ipv4.icmp_echo_ignore_all=0");
        ASSERT_TRUE(waitFor([&] { return !closed.empty(); }, std::chrono::seconds(30)));
        EXPECT_EQ(engine.glyph(), StatusGlyph::online);
        engine.stop();
    });

    const TimeSpan all{0, 4e9};
    const auto incidents = store->incidents(all);
    ASSERT_EQ(incidents.size(), 1u);
    const Incident& outage = incidents[0].incident;
    EXPECT_EQ(outage.kind, IncidentKind::outage);
    EXPECT_EQ(outage.endReason, IncidentEnd::recovered);
    EXPECT_EQ(outage.fault(), Fault::router) << "the router stopped answering too";
    EXPECT_GE(outage.stateCounts.at(CycleState::routerDown), 2);
    EXPECT_EQ(closed.at(0), outage);

    const auto samples = store->samples(all);
    EXPECT_EQ(samples.size(), states.size());
    const auto events = store->events(all);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front().kind, MonitorEvent::Kind::launch);
    EXPECT_EQ(events.back().kind, MonitorEvent::Kind::quit);
    EXPECT_EQ(store->contexts(all).at(0).interface, "c0");
    EXPECT_FALSE(store->spans(all).empty());
}

// A computer with only loopback, whose path watcher answers late (as at a busy login, 3 s after
// the start): the cycle due before then measures on the fallback link, where nothing answers, and
// records nothing; the report runs it again, and every cycle reads noNetwork, so the outage they
// open is this computer's own, which is never announced.
TEST_F(MonitorEngineLabTest, FirstCycleWithoutANetworkWaitsForTheLink) {
    lab->exec(lab->client(), "ip link delete c0");
    lab->inClient([&] {
        const auto store = LogStore::inMemory();
        EngineRig rig;
        rig.routing = {}; // no default route
        auto engine = std::make_unique<MonitorEngine>(
            rig.writerFor(*store),
            std::make_shared<CycleRunner>(std::vector<std::string>{"203.0.113.1", "203.0.113.2"}),
            Thresholds::standard(), IncidentRules::standard(), MonitorEngine::Timing{},
            rig.engineServices());
        std::vector<CycleState> states;
        AlertPolicy policy;
        std::vector<OutageAlert> alerts;
        QObject::connect(engine.get(), &MonitorEngine::cycleFinished,
                         [&](const std::optional<Incident>& open) {
                             states.push_back(*engine->lastState());
                             for (OutageAlert& alert : policy.update(open, rig.now, {}, "UTC")) {
                                 alerts.push_back(std::move(alert));
                             }
                         });
        // A cycle ends when the engine asks for its next turn, whether it recorded one or not.
        const auto cycle = [&] {
            rig.step();
            ASSERT_TRUE(waitFor([&] { return rig.scheduler->pending != nullptr; }));
            rig.settle();
        };

        engine->start();
        const Instant reportAt = rig.now + 3;
        int early = 0;
        while (rig.scheduler->pending && rig.now + *rig.scheduler->delay <= reportAt &&
               !HasFatalFailure()) {
            cycle();
            ++early;
        }
        ASSERT_EQ(early, 1) << "one cycle is due before the watcher answers";
        EXPECT_TRUE(states.empty()) << "a verdict without the link was recorded";
        const auto path = NetworkPath::read(1.0, "/sys/class/net", false);
        ASSERT_TRUE(path);
        const LinkInfo link = LinkInfo::fromPath(*path);
        ASSERT_EQ(link.kind, LinkInfo::Kind::none);
        rig.path->report(link);
        while (states.size() < 3 && !HasFatalFailure()) {
            cycle();
        }

        EXPECT_EQ(states, std::vector<CycleState>(3, CycleState::noNetwork));
        ASSERT_TRUE(engine->openIncident());
        EXPECT_EQ(engine->openIncident()->fault(), Fault::thisMac);
        EXPECT_TRUE(alerts.empty()) << "an outage was announced";
        engine->stop();
        rig.settle();
    });
}

} // namespace
} // namespace skelvane::test
