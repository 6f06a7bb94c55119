/*
 * Checks the pinger's counts, round-trip times and time-outs with real ICMP echoes inside a lab of
 * network namespaces. The kernel answers for the router, while scripted responders send late,
 * repeated, foreign or missing replies. Lab tests call the pinger through inClient, because
 * sockets belong to the namespace of the thread that opens them, and scripted responders are set
 * up before that call. Results are compared as PingStats, in which an echo that was never sent
 * must not appear as a lost one.
 */
#include "probes/ICMPPinger.h"

#include "EchoResponder.h"
#include "LabTest.h"
#include "debug/Log.h"
#include "model/CycleClassifier.h"

#include <algorithm>
#include <cmath>

namespace skelvane::test {
namespace {

constexpr const char* router = "198.51.100.2";
constexpr const char* host = "203.0.113.1";
constexpr const char* silentHost = "203.0.113.99";

// The debug lines `work` writes.
template <typename Work> std::string debugLines(Work&& work) {
    // Logging is on only around the work, so other tests stay quiet; the captured text is returned
    // for searching.
    Log::setEnabled(true);
    ::testing::internal::CaptureStderr();
    work();
    const std::string lines = ::testing::internal::GetCapturedStderr();
    Log::setEnabled(false);
    return lines;
}

// Needs no lab and so no root. A target that is no IPv4 address gives none(0), not none(3):
// nothing was sent, so nothing was lost.
TEST(ICMPPingerTest, NoIPv4AddressSendsNothing) {
    for (const char* target : {"router.example", "fe80::1", "1.2.3", ""}) {
        SCOPED_TRACE(target);
        PingStats stats;
        const auto lines =
            debugLines([&] { stats = ICMPPinger::pingBlocking(target, 3, 1.0, 0.05); });
        EXPECT_EQ(stats, PingStats::none(0));
        EXPECT_NE(lines.find("] ping " + std::string(target) + ": not an IPv4 address\n"),
                  std::string::npos);
    }
}

using ICMPPingerLabTest = LabTest;

TEST_F(ICMPPingerLabTest, CountsKernelRepliesAndReturnsOnceAllAreIn) {
    lab->inClient([] {
        PingStats stats;
        // Waiting everything out would take two spacings and the time-out, 2 x 0.05 + 1.0 = 1.1 s;
        // the 0.5 s limit below rules that out.
        const double took =
            seconds([&] { stats = ICMPPinger::pingBlocking(router, 3, 1.0, 0.05); });
        EXPECT_EQ(stats.sent, 3);
        EXPECT_EQ(stats.received, 3);
        // A failed ASSERT leaves only this lambda, which is enough to protect the checks on the
        // times below.
        ASSERT_EQ(stats.rttsMs.size(), 3u);
        for (const double rtt : stats.rttsMs) {
            EXPECT_GT(rtt, 0.0);
            EXPECT_LT(rtt, 50.0);
        }
        // Times finer than whole milliseconds.
        EXPECT_TRUE(std::ranges::any_of(stats.rttsMs, [](double r) { return r != std::floor(r); }));
        // Neither the 50 ms spacing nor the 1 s time-out was waited out.
        EXPECT_LT(took, 0.5);
    });
}

TEST_F(ICMPPingerLabTest, PingsTargetsWrittenWithLeadingZerosOrSigns) {
    // Targets the settings accept as typed reach the host they name; a part of four
    // characters is no target at all.
    struct Case {
        const char* target;
        // Expected for both counters: an accepted target gives 1 sent and 1 received, a refused
        // one 0 and 0, never a lost echo.
        std::int64_t answered;
    };
    lab->inClient([] {
        // Leading zeros must be read as decimal: 051 is 51, whereas as octal it would be 41 and
        // the echo would go to 198.41.100.2. The part "+2" has two characters and passes; "+002"
        // has four and is refused.
        for (const Case c :
             {Case{"198.051.100.002", 1}, Case{"198.51.100.+2", 1}, Case{"198.51.100.+002", 0}}) {
            SCOPED_TRACE(c.target);
            const auto stats = ICMPPinger::pingBlocking(c.target, 1, 1.0, 0.05);
            EXPECT_EQ(stats.sent, c.answered);
            EXPECT_EQ(stats.received, c.answered);
        }
    });
}

TEST_F(ICMPPingerLabTest, SilentHostAndConcurrentPingsKeepTheirOwnReplies) {
    lab->inClient([] {
        // Both pings run at the same time, so a reply handed to the wrong one would show up as a
        // count other than 0 for the silent host or 3 for the router.
        auto silent = ICMPPinger::ping(silentHost, 3, 1.0, 0.05);
        auto answering = ICMPPinger::ping(router, 3, 1.0, 0.05);
        PingStats stats;
        const double took = seconds([&] { stats = silent.get(); });
        EXPECT_EQ(stats, PingStats::none(3));
        // The echoes leave at 0, 50 and 100 ms and the last may wait until 1100 ms. The bound is a
        // little lower because the clock starts after the ping did.
        EXPECT_GE(took, 1.09); // 2 spacings, then the full time-out
        EXPECT_LT(took, 1.6);
        EXPECT_EQ(answering.get().received, 3);
    });
}

TEST_F(ICMPPingerLabTest, CountZeroSendsNothing) {
    lab->inClient(
        [] { EXPECT_EQ(ICMPPinger::pingBlocking(router, 0, 1.0, 0.05), PingStats::none(0)); });
}

TEST_F(ICMPPingerLabTest, IgnoresRepliesFromOtherHostsAndDuplicates) {
    // Every echo to the host first gets a reply from another address carrying the same
    // identifier and sequence, then the real reply after 20 ms, then that reply once more.
    const EchoResponder responder(*lab, [](const EchoResponder::Request& r) {
        // The first reply differs from the real one only in its sender, so the address has to be
        // compared too. The copy at 22 ms arrives before the second echo leaves at 50 ms, while
        // the call is still collecting.
        return std::vector<EchoResponder::Reply>{{0, "203.0.113.2", r.identifier, r.sequence},
                                                 {20, r.to, r.identifier, r.sequence},
                                                 {22, r.to, r.identifier, r.sequence}};
    });
    lab->inClient([] {
        const auto stats = ICMPPinger::pingBlocking(host, 2, 0.3, 0.05);
        EXPECT_EQ(stats.sent, 2);
        EXPECT_EQ(stats.received, 2);
        for (const double rtt : stats.rttsMs) {
            EXPECT_GE(rtt, 20.0);
        }
    });
}

TEST_F(ICMPPingerLabTest, CountsRepliesOutOfOrderInArrivalOrder) {
    const EchoResponder responder(*lab, [](const EchoResponder::Request& r) {
        // Sequences start at 0. The first echo is answered at about 120 ms; the second leaves at
        // 50 ms and is answered then, so its time comes first in rttsMs.
        const double delay = r.sequence == 0 ? 120 : 0;
        return std::vector<EchoResponder::Reply>{{delay, r.to, r.identifier, r.sequence}};
    });
    lab->inClient([] {
        const auto stats = ICMPPinger::pingBlocking(host, 2, 0.5, 0.05);
        EXPECT_EQ(stats.received, 2);
        ASSERT_EQ(stats.rttsMs.size(), 2u);
        // The second echo, answered at once, before the first, answered late.
        EXPECT_LT(stats.rttsMs[0], stats.rttsMs[1]);
        EXPECT_GE(stats.rttsMs[1], 120.0);
    });
}

TEST_F(ICMPPingerLabTest, RouterAnsweringOneEchoOfThree) {
    // The router answers only its second echo; the internet host every echo.
    const EchoResponder responder(*lab, [](const EchoResponder::Request& r) {
        // Sequence 1 is the second echo; an empty list leaves the others unanswered.
        if (r.to == router && r.sequence != 1) {
            return std::vector<EchoResponder::Reply>{};
        }
        return std::vector<EchoResponder::Reply>{{0, r.to, r.identifier, r.sequence}};
    });
    lab->inClient([] {
        auto target = ICMPPinger::ping(host, 1, 1.0, 0.05);
        auto silent = ICMPPinger::ping(silentHost, 1, 1.0, 0.05);
        const auto stats = ICMPPinger::pingBlocking(router, 3, 1.0, 0.05);
        EXPECT_EQ(stats.sent, 3);
        EXPECT_EQ(stats.received, 1);
        EXPECT_EQ(stats.rttsMs.size(), 1u);

        // Two of three router echoes lost is over the standard 60 %: a slow cycle while the
        // internet answers; with no internet answer the router still counts as up.
        const DNSProbe dns{true, true, 10.0};
        // Loss is 2 of 3, about 66.7 %.
        const CycleSample answered{1,   true,        stats, {{host, target.get()}}, std::nullopt,
                                   dns, std::nullopt};
        EXPECT_EQ(CycleClassifier::classify(answered, Thresholds::standard(), std::nullopt),
                  CycleState::degraded);
        // Only the internet result and the flag after it differ from the sample above, with the
        // same router statistics, so the changed verdict comes from them.
        const CycleSample unanswered{1,     true, stats,       {{silentHost, silent.get()}},
                                     false, dns,  std::nullopt};
        EXPECT_EQ(CycleClassifier::classify(unanswered, Thresholds::standard(), std::nullopt),
                  CycleState::ispDown);
    });
}

TEST_F(ICMPPingerLabTest, AccessRefusedFollowsThePingGroupRange) {
    lab->inClient([] { EXPECT_FALSE(ICMPPinger::accessRefused()); });
    // A range whose start lies above its end holds no group, so the kernel refuses ping sockets
    // even to root. The setting belongs to the network namespace, so the host keeps its own.
    lab->exec(lab->client(), "sysctl -qw net.ipv4.ping_group_range='1 0'");
    lab->inClient([] { EXPECT_TRUE(ICMPPinger::accessRefused()); });
    EXPECT_NE(std::string(ICMPPinger::accessRefusedNotice).find("net.ipv4.ping_group_range"),
              std::string::npos);
}

TEST_F(ICMPPingerLabTest, RefusedSocketAndRefusedSendsAreNotCounted) {
    // The router is on the link and needs no default route, so the first failure below comes from
    // the socket alone.
    lab->exec(lab->client(), "sysctl -qw net.ipv4.ping_group_range='1 0' && "
                             "ip route del default");
    lab->inClient([] {
        PingStats stats;
        auto lines = debugLines([&] { stats = ICMPPinger::pingBlocking(router, 3, 1.0, 0.05); });
        EXPECT_EQ(stats, PingStats::none(0));
        EXPECT_NE(lines.find("] ping 198.51.100.2: socket failed, errno 13\n"), std::string::npos);
    });
    lab->exec(lab->client(), "sysctl -qw net.ipv4.ping_group_range='0 2147483647'");
    lab->inClient([] {
        PingStats stats;
        auto lines = debugLines([&] { stats = ICMPPinger::pingBlocking(host, 2, 1.0, 0.05); });
        EXPECT_EQ(stats, PingStats::none(0)); // no route: every send refused
        EXPECT_NE(lines.find("] ping 203.0.113.1: sendto failed, errno 101\n"), std::string::npos);
    });
}

} // namespace
} // namespace skelvane::test
