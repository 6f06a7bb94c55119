/*
 * Checks that the word in a control file decides which outage the prober pretends, and that the
 * pretence shows in the measured samples and in the log. One test maps file contents to scenarios
 * without measuring; the other runs whole cycles from the lab's client while a lab web server
 * listens. Both go through the same control file, so each removes it at its end.
 */
#include "probes/SimulatedProber.h"

#include "LabTest.h"
#include "LabWebServer.h"
#include "debug/Log.h"

#include <filesystem>
#include <fstream>
#include <future>

namespace skelvane::test {
namespace {

namespace fs = std::filesystem;
using Scenario = SimulatedProber::Scenario;

// The process id keeps test programs running side by side from overwriting each other's scenario.
fs::path controlFile() {
    return fs::temp_directory_path() / ("skelvane-simulate-" + std::to_string(getpid()));
}

TEST(SimulatedProberTest, ControlFilePicksTheScenario) {
    const SimulatedProber prober(controlFile(), CycleRunner{});
    struct Case {
        const char* name;
        std::optional<std::string> content; // absent: no file
        Scenario expected;
    };
    // Blanks and case are ignored, but the whole word has to match: "providers" gives the real
    // scenario, not provider.
    const Case cases[] = {
        {"router with blanks and case", " Router\n", Scenario::router},
        {"provider", "PROVIDER", Scenario::provider},
        {"another word", "providers", Scenario::real},
        {"real", "real", Scenario::real},
        {"empty", "", Scenario::real},
        {"missing", std::nullopt, Scenario::real},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the "missing" case would still find the file of the case before it.
        fs::remove(controlFile());
        if (c.content) {
            std::ofstream(controlFile()) << *c.content;
        }
        // One prober serves all cases, so the file has to be read at each call, not once at
        // construction.
        EXPECT_EQ(prober.scenario(), c.expected);
    }
    fs::remove(controlFile());
}

using SimulatedProberLabTest = LabTest;

TEST_F(SimulatedProberLabTest, OutagesOnDemand) {
    const auto web = labWebServer(*lab, {});
    CycleRunner real({"203.0.113.1"});
    real.httpURL = labWebURL;
    const RoutingInfo routing{"198.51.100.2", "c0", {}};
    const LinkInfo wired{true, LinkInfo::Kind::ethernet, false, false, "c0"};
    const auto measure = [&](const char* scenario) {
        // The temporary stream closes at the end of this statement, so the word is on disk before
        // the prober looks.
        std::ofstream(controlFile()) << scenario;
        std::optional<CycleSample> sample;
        lab->inClient(
            [&] { sample = SimulatedProber(controlFile(), real).measure(5, routing, wired); });
        return *sample;
    };

    const auto normal = measure("");
    EXPECT_EQ(normal.targets.at(0).stats.received, 1);

    Log::setEnabled(true);
    ::testing::internal::CaptureStderr();
    const auto provider = measure("provider");
    const auto router = measure("router");
    const std::string lines = ::testing::internal::GetCapturedStderr();
    Log::setEnabled(false);
    fs::remove(controlFile());

    EXPECT_NE(lines.find("] SIMULATED provider cycle\n"), std::string::npos);
    EXPECT_NE(lines.find("] SIMULATED router cycle\n"), std::string::npos);
    // The real router answers in the provider scenario; no documentation target or page does.
    EXPECT_EQ(provider.gateway->received, 3);
    EXPECT_EQ(router.gateway->received, 0);
    for (const auto& sample : {provider, router}) {
        ASSERT_EQ(sample.targets.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(sample.targets[i].address, SimulatedProber::targets[i]);
            EXPECT_EQ(sample.targets[i].stats, PingStats::none(1));
        }
        EXPECT_EQ(sample.httpOK, false);
    }
    EXPECT_TRUE(web->requests().empty()); // the simulated page is asked for, not the real one
}

} // namespace
} // namespace skelvane::test
