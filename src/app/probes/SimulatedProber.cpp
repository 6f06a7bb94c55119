/*
 * Reads the control file at the start of each measurement, then either hands the cycle to the real
 * runner or runs a changed copy of that runner, aimed at addresses that do not answer. run()
 * leaves this to the worker, so the file is read there and not on the calling thread.
 */
#include "probes/SimulatedProber.h"

#include "debug/Log.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace skelvane {

const std::vector<std::string> SimulatedProber::targets{"192.0.2.1", "192.0.2.2", "192.0.2.3"};

SimulatedProber::SimulatedProber(std::filesystem::path controlFile, CycleRunner real)
    : m_controlFile(std::move(controlFile)), m_real(std::move(real)) {}

SimulatedProber::Scenario SimulatedProber::scenario() const {
    std::ifstream in(m_controlFile);
    std::stringstream content;
    content << in.rdbuf();
    std::string text = content.str();
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::ranges::find_if_not(text, blank));
    // The reverse search's base() points just past the last character kept: " Router\n" becomes
    // "Router" here and "router" below. A text of blanks alone is already empty by now.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    std::ranges::transform(text, text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    const auto named = fromText<Scenario>(text);
    return named == Scenario::provider || named == Scenario::router ? *named : Scenario::real;
}

void SimulatedProber::run(Instant time, RoutingInfo routing, LinkInfo link, Completion completion) {
    m_worker.startMeasuring(*this, time, std::move(routing), std::move(link),
                            std::move(completion));
}

CycleSample SimulatedProber::measure(Instant time, const RoutingInfo& routing,
                                     const LinkInfo& link) const {
    const Scenario current = scenario();
    if (current == Scenario::real) {
        return m_real.measure(time, routing, link);
    }
    CycleRunner simulated = m_real;
    simulated.targets = targets;
    simulated.httpURL = httpURL;
    RoutingInfo simulatedRouting = routing;
    // The provider scenario keeps the real gateway, so the router can still answer while the
    // targets do not.
    if (current == Scenario::router) {
        simulatedRouting.gateway = routerAddress;
    }
    Log::debug([&] { return "SIMULATED " + std::string(toText(current)) + " cycle"; });
    return simulated.measure(time, simulatedRouting, link);
}

} // namespace skelvane
