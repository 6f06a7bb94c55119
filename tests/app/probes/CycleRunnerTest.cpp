/*
 * Runs whole measurement cycles inside the lab's client namespace and checks which probes ran and
 * how their results are gathered into one sample. The probes depend on each other: the web page is
 * fetched only when no target answered, and a link of kind none stops everything. Three tests call
 * the blocking measure, while the last uses run, whose callback arrives later on the caller's
 * event loop.
 */
#include "probes/CycleRunner.h"

#include "DNSResponder.h"
#include "LabTest.h"
#include "LabWebServer.h"

#include <fstream>

namespace skelvane::test {
namespace {

const LinkInfo wired{true, LinkInfo::Kind::ethernet, false, false, "c0"};

// Points the page fetch at the lab's own web server, so that it can succeed without leaving the
// lab.
CycleRunner labRunner(std::vector<std::string> targets) {
    CycleRunner runner(std::move(targets));
    runner.httpURL = labWebURL;
    return runner;
}

using CycleRunnerLabTest = LabTest;

TEST_F(CycleRunnerLabTest, MeasuresEveryProbeAndSortsTargetsByText) {
    const DNSResponder dns(*lab, "203.0.113.1", DNSResponder::Mode::answer, 3);
    const auto web = labWebServer(*lab, {});
    lab->inClient([] {
        // Given in reverse order, so that the sorted result below cannot simply be the order of
        // the input.
        const auto runner = labRunner({"203.0.113.99", "203.0.113.2", "203.0.113.1"});
        const RoutingInfo routing{"198.51.100.2", "c0", {"203.0.113.1", "203.0.113.2"}};
        const auto sample = runner.measure(1000.5, routing, wired);
        EXPECT_EQ(sample.time, 1000.5);
        EXPECT_TRUE(sample.hasInterface);
        ASSERT_TRUE(sample.gateway);
        // The gateway is sent three echo requests, while a target gets just one.
        EXPECT_EQ(sample.gateway->sent, 3);
        EXPECT_EQ(sample.gateway->received, 3);
        ASSERT_EQ(sample.targets.size(), 3u);
        EXPECT_EQ(sample.targets[0].address, "203.0.113.1");
        EXPECT_EQ(sample.targets[1].address, "203.0.113.2");
        EXPECT_EQ(sample.targets[2].address, "203.0.113.99");
        EXPECT_EQ(sample.targets[0].stats.received, 1);
        // A target that stays silent keeps its place in the sample, with one request sent and none
        // received.
        EXPECT_EQ(sample.targets[2].stats, PingStats::none(1));
        EXPECT_EQ(sample.httpOK, std::nullopt); // a target answered
        ASSERT_TRUE(sample.dns);
        EXPECT_EQ(sample.dns->systemOK, true); // NXDOMAIN from the first server
        EXPECT_TRUE(sample.dns->systemMs);
        EXPECT_EQ(sample.dns->directOK, false); // the public resolver is out of the lab's reach
        EXPECT_EQ(sample.suppression, std::nullopt);
    });
    // The server's own log shows that the page was not requested at all, which the empty httpOK
    // alone would not prove.
    EXPECT_TRUE(web->requests().empty());
}

TEST_F(CycleRunnerLabTest, FetchesThePageOnceWhenNoTargetAnswers) {
    const auto web = labWebServer(*lab, {});
    lab->inClient([] {
        const RoutingInfo noRouterNoDNS;
        // An empty target list counts as no target answering, so both rounds must fetch the page.
        for (const auto& targets :
             {std::vector<std::string>{"203.0.113.99"}, std::vector<std::string>{}}) {
            const auto sample = labRunner(targets).measure(1, noRouterNoDNS, wired);
            EXPECT_EQ(sample.httpOK, true);
            EXPECT_EQ(sample.gateway, std::nullopt);
            // Without a server in the routing info the system's part of the result stays empty,
            // while the direct query is still tried and fails.
            EXPECT_EQ(sample.dns, (DNSProbe{std::nullopt, false, std::nullopt}));
        }
    });
    EXPECT_EQ(web->requests().size(), 2u);
}

// Packets the client has sent through its link.
long long sentPackets() {
    std::ifstream in("/sys/class/net/c0/statistics/tx_packets");
    long long n = -1;
    in >> n;
    return n;
}

TEST_F(CycleRunnerLabTest, NoInterfaceMeansNoMeasurement) {
    lab->inClient([] {
        const RoutingInfo routing{"198.51.100.2", "c0", {"203.0.113.1"}};
        // Only the kind decides; a satisfied path of kind none is not probed.
        const LinkInfo none{true, LinkInfo::Kind::none, false, false, std::nullopt};
        // An empty sample would not show that nothing was sent, so the link's packet counter is
        // compared as well.
        const long long before = sentPackets();
        const auto sample = labRunner({"203.0.113.1"}).measure(7, routing, none);
        EXPECT_EQ(
            sample,
            (CycleSample{7, false, std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt}));
        EXPECT_EQ(sentPackets(), before);
    });
}

TEST_F(CycleRunnerLabTest, RunDeliversOnTheCallersEventLoop) {
    lab->inClient([] {
        const RoutingInfo routing{"198.51.100.2", "c0", {}};
        const LinkInfo unsatisfied{false, LinkInfo::Kind::ethernet, false, false, "c0"};
        std::optional<CycleSample> delivered;
        std::thread::id deliveredOn;
        {
            // Stays alive until the sample has been delivered, since a runner destroyed earlier
            // would not call back.
            auto runner = labRunner({"203.0.113.1"});
            runner.run(3, routing, unsatisfied, [&](CycleSample s) {
                delivered = std::move(s);
                deliveredOn = std::this_thread::get_id();
            });
            EXPECT_FALSE(delivered); // not before the event loop runs
            waitFor([&] { return delivered.has_value(); });
        }
        ASSERT_TRUE(delivered);
        EXPECT_EQ(deliveredOn, std::this_thread::get_id());
        EXPECT_TRUE(delivered->hasInterface); // probed although the path is not satisfied
        EXPECT_EQ(delivered->targets.at(0).stats.received, 1);

        // A runner destroyed while it measures waits for its probes and calls nothing.
        bool called = false;
        {
            auto runner = labRunner({"203.0.113.1"});
            runner.run(4, routing, unsatisfied, [&](CycleSample) { called = true; });
        }
        // The condition never holds, so this waits the full 200 ms and gives a callback queued by
        // mistake time to arrive. `called` is declared outside the block so that it is still there
        // for such a late call.
        waitFor([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_FALSE(called);
    });
}

} // namespace
} // namespace skelvane::test
