/*
 * Checks the verdict on one measured cycle, and separately whether that verdict depends on the
 * link in use. The cases start from a sample with known probe results and change just the parts
 * that matter, so a differing verdict can be traced to that change. The order of the decisions is
 * part of what is tested: suppression comes first, then the missing interface, unreachability,
 * failed DNS, and last the latency and loss limits. Several cases therefore hold two faults at
 * once and expect the one that ranks higher.
 */
#include "model/CycleClassifier.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// Without explicit times, one round trip of 20 ms is made up for each reply, which keeps the
// latency well under the standard limit when a case is about loss.
TargetProbe target(std::int64_t sent, std::int64_t received, std::vector<double> rtts = {}) {
    if (rtts.empty()) {
        // A negative count would turn into a huge size when cast, so it is raised to 0 first.
        rtts.assign(static_cast<std::size_t>(std::max<std::int64_t>(received, 0)), 20.0);
    }
    return {"1.1.1.1", {sent, received, rtts}};
}

// A healthy measured cycle: interface up, router and one target answering quickly, DNS fine.
CycleSample healthy() {
    // By position: time, interface, router, targets, HTTP result, DNS and suppression. The HTTP
    // result is left empty, so a case that silences the targets is unreachable unless it also sets
    // httpOK.
    return {1000,           true,         PingStats{3, 3, {1, 1, 1}},
            {target(3, 3)}, std::nullopt, DNSProbe{true, true, 5},
            std::nullopt};
}

// Both the system and the direct lookup failed; one success would be enough for DNS not to count
// as failed.
const DNSProbe failedDNS{false, false, std::nullopt};

TEST(CycleClassifierTest, DecisionTableInTestOrder) {
    struct Case {
        const char* name;
        CycleSample sample;
        std::optional<double> recentLoss;
        CycleState expected;
    };
    std::vector<Case> cases;
    // The change is applied to a fresh healthy sample, so cases cannot affect one another and
    // their order in the list has no effect on the results.
    auto add = [&](const char* name, auto change, CycleState expected,
                   std::optional<double> recentLoss = std::nullopt) {
        CycleSample s = healthy();
        change(s);
        cases.push_back({name, s, recentLoss, expected});
    };
    add(
        "healthy", [](CycleSample&) {}, CycleState::ok);
    add(
        "suppression outranks no interface",
        [](CycleSample& s) {
            s.suppression = Suppression::paused;
            s.hasInterface = false;
        },
        CycleState::notMonitored);
    add(
        "no interface outranks answered echoes", [](CycleSample& s) { s.hasInterface = false; },
        CycleState::noNetwork);
    // With no router result there is nothing to tell a router fault from a provider fault, so the
    // verdict stays general.
    add(
        "unreachable, router not probed",
        [](CycleSample& s) {
            s.targets = {target(3, 0)};
            s.gateway.reset();
        },
        CycleState::internetDown);
    // One lost router echo does not matter here: two replies prove the router is there, which puts
    // the fault behind it.
    add(
        "unreachable, router answered some",
        [](CycleSample& s) {
            s.targets = {target(3, 0)};
            s.gateway = PingStats{3, 2, {1, 1}};
        },
        CycleState::ispDown);
    add(
        "unreachable, router silent",
        [](CycleSample& s) {
            s.targets = {target(3, 0)};
            s.gateway = PingStats::none(3);
        },
        CycleState::routerDown);
    // Zero echoes sent is a probe that was tried and failed, unlike an absent router result, and
    // it counts against the router.
    add(
        "unreachable, router could not be sent to",
        [](CycleSample& s) {
            s.targets = {target(3, 0)};
            s.gateway = PingStats::none(0);
        },
        CycleState::routerDown);
    add(
        "unreachable outranks failed DNS",
        [](CycleSample& s) {
            s.targets = {target(3, 0)};
            s.gateway = PingStats{3, 3, {1, 1, 1}};
            s.dns = failedDNS;
        },
        CycleState::ispDown);
    add(
        "HTTP only with failed DNS",
        [](CycleSample& s) {
            s.targets = {target(3, 0)};
            s.httpOK = true;
            s.dns = failedDNS;
        },
        CycleState::dnsFailure);
    // The recent loss of 0.9 would make a cycle with answered echoes degraded. Here the page alone
    // proves the connection, so echo loss is not held against it.
    add(
        "HTTP only skips latency and loss",
        [](CycleSample& s) {
            s.targets = {target(3, 0)};
            s.httpOK = true;
            s.gateway.reset();
        },
        CycleState::ok, 0.9);
    add(
        "failed DNS outranks latency",
        [](CycleSample& s) {
            s.targets = {target(3, 3, {400, 400, 400})};
            s.dns = failedDNS;
        },
        CycleState::dnsFailure);
    add(
        "median exactly at the limit",
        [](CycleSample& s) {
            s.targets = {target(3, 3, {150, 150, 150})};
        },
        CycleState::ok);
    add(
        "median just over the limit", [](CycleSample& s) { s.targets = {target(1, 1, {150.001})}; },
        CycleState::degraded);
    // The times are pooled before the median is taken: 100 and 200 give 150, which is at the limit
    // and passes. Judging the second target by itself would exceed it.
    add(
        "median of all targets together",
        [](CycleSample& s) {
            s.targets = {target(1, 1, {100}), target(1, 1, {200})};
        },
        CycleState::ok);
    // Loss is also pooled over the targets: 9 sent and 5 answered leaves 4/9, about 0.44, although
    // the first target by itself lost two thirds.
    add(
        "loss 4 of 9 is under half",
        [](CycleSample& s) {
            s.targets = {target(3, 1), target(3, 2), target(3, 2)};
        },
        CycleState::ok);
    add(
        "loss 5 of 9 reaches half",
        [](CycleSample& s) {
            s.targets = {target(3, 1), target(3, 1), target(3, 2)};
        },
        CycleState::degraded);
    // Loss counts from the limit on, whereas latency has to exceed its limit.
    add(
        "loss exactly half", [](CycleSample& s) { s.targets = {target(2, 1)}; },
        CycleState::degraded);
    // Three replies to two echoes would give a negative loss if it were not held at zero.
    add(
        "excess replies never count as loss", [](CycleSample& s) { s.targets = {target(2, 3)}; },
        CycleState::ok);
    add(
        "sustained loss at the limit", [](CycleSample&) {}, CycleState::degraded, 0.03);
    // The value is 0.0000000005 short of 0.03 and still counts as reaching it, so rounding in a
    // computed loss cannot flip the verdict. The next case, 0.0299, is clearly below.
    add(
        "sustained loss within tolerance", [](CycleSample&) {}, CycleState::degraded, 0.0299999995);
    add(
        "sustained loss below the limit", [](CycleSample&) {}, CycleState::ok, 0.0299);
    add(
        "router lost 0.4",
        [](CycleSample& s) {
            s.gateway = PingStats{5, 3, {1, 1, 1}};
        },
        CycleState::ok);
    add(
        "router lost 0.6",
        [](CycleSample& s) {
            s.gateway = PingStats{5, 2, {1, 1}};
        },
        CycleState::degraded);
    // A router that answers nothing while the targets answer may simply ignore echoes, so a loss
    // of 5 out of 5 is accepted where 3 out of 5 is not.
    add(
        "silent router with the internet fine",
        [](CycleSample& s) { s.gateway = PingStats::none(5); }, CycleState::ok);
    // Unlike target loss, router loss is still judged when just the page answered.
    add(
        "router loss judged on HTTP-only cycles",
        [](CycleSample& s) {
            s.targets = {};
            s.httpOK = true;
            s.gateway = PingStats{5, 2, {1, 1}};
        },
        CycleState::degraded);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CycleClassifier::classify(c.sample, Thresholds::standard(), c.recentLoss),
                  c.expected);
    }
}

// An empty limit switches the check off even at a loss of 1.0, and an unknown recent loss skips it
// as well.
TEST(CycleClassifierTest, SustainedLossNeedsBothValues) {
    Thresholds off = Thresholds::standard();
    off.sustainedLoss.reset();
    EXPECT_EQ(CycleClassifier::classify(healthy(), off, 1.0), CycleState::ok);
    EXPECT_EQ(CycleClassifier::classify(healthy(), Thresholds::standard(), std::nullopt),
              CycleState::ok);
}

TEST(CycleClassifierTest, UsesTheGivenThresholds) {
    Thresholds strict = Thresholds::standard();
    // The healthy sample answers its target echoes in 20 ms, which is over this limit of 10.
    strict.latencyMs = 10;
    EXPECT_EQ(CycleClassifier::classify(healthy(), strict, std::nullopt), CycleState::degraded);
    strict = Thresholds::standard();
    // One of five router echoes is lost below, exactly 0.2, so the router limit too is met by
    // reaching it.
    strict.routerLoss = 0.2;
    CycleSample sample = healthy();
    sample.gateway = PingStats{5, 4, {1, 1, 1, 1}};
    EXPECT_EQ(CycleClassifier::classify(sample, strict, std::nullopt), CycleState::degraded);
}

// Only a measured cycle in which nothing past this computer answered could read noNetwork on
// another link; a loopback name server's answer proves no network.
TEST(CycleClassifierTest, AVerdictRestsOnTheLinkOnlyWhenNothingPastThisComputerAnswered) {
    // The base case here is the reverse of the healthy one: the answers are taken away, and the
    // cases put one back at a time.
    const auto silent = [] {
        CycleSample s = healthy();
        s.targets = {target(3, 0)};
        s.gateway.reset();
        s.httpOK = false;
        s.dns = failedDNS;
        return s;
    };
    struct Case {
        const char* name;
        CycleSample sample;
        bool rests;
    };
    std::vector<Case> cases{{"nothing answered", silent(), true}};
    const auto add = [&](const char* name, auto change, bool rests) {
        CycleSample s = silent();
        change(s);
        cases.push_back({name, s, rests});
    };
    add(
        "router probed and silent", [](CycleSample& s) { s.gateway = PingStats::none(3); }, true);
    // The system lookup succeeded but the direct one did not, so the answer may have come from
    // this computer and proves nothing.
    add(
        "system name server answered",
        [](CycleSample& s) {
            s.dns = DNSProbe{true, false, 1};
        },
        true);
    // Absent probes are treated like unanswered ones: neither shows that something past this
    // computer replied.
    add(
        "no targets, no lookups",
        [](CycleSample& s) {
            s.targets.clear();
            s.dns.reset();
            s.httpOK.reset();
        },
        true);
    add(
        "router answered",
        [](CycleSample& s) {
            s.gateway = PingStats{3, 1, {1}};
        },
        false);
    add(
        "a target answered", [](CycleSample& s) { s.targets = {target(3, 1)}; }, false);
    add(
        "the page answered", [](CycleSample& s) { s.httpOK = true; }, false);
    add(
        "the direct lookup answered",
        [](CycleSample& s) {
            s.dns = DNSProbe{false, true, {}};
        },
        false);
    // Such a cycle, like the suppressed one below, was not judged by its probes, so their silence
    // does not make it rest on the link.
    add(
        "no interface", [](CycleSample& s) { s.hasInterface = false; }, false);
    add(
        "suppressed", [](CycleSample& s) { s.suppression = Suppression::paused; }, false);
    add(
        "healthy", [](CycleSample& s) { s = healthy(); }, false);
    for (const Case& c : cases) {
        EXPECT_EQ(CycleClassifier::restsOnTheLink(c.sample), c.rests) << c.name;
    }
}

} // namespace
} // namespace skelvane
