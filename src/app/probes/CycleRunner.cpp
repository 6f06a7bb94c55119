/*
 * Measures one cycle by starting the router, target and DNS probes as futures before collecting
 * any of them, so that their waits overlap instead of adding up. run() only hands the job to the
 * worker; measure() does the blocking part. The web check has to come after the pings are
 * collected, because their results decide whether it runs.
 */
#include "probes/CycleRunner.h"

#include "probes/DNSProber.h"
#include "probes/ICMPPinger.h"

#include <algorithm>
#include <future>

namespace skelvane {

void CycleRunner::run(Instant time, RoutingInfo routing, LinkInfo link, Completion completion) {
    m_worker.startMeasuring(*this, time, std::move(routing), std::move(link),
                            std::move(completion));
}

CycleSample CycleRunner::measure(Instant time, const RoutingInfo& routing,
                                 const LinkInfo& link) const {
    CycleSample sample{time, false, std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt};
    if (link.kind == LinkInfo::Kind::none) {
        return sample; // nothing to send through
    }
    sample.hasInterface = true;

    std::optional<std::future<PingStats>> router;
    // Without a gateway no router ping starts, and the sample's gateway stays absent.
    if (routing.gateway) {
        router = ICMPPinger::ping(*routing.gateway, routerEchoes, echoTimeout, echoSpacing);
    }
    std::vector<std::future<PingStats>> pings;
    for (const auto& target : targets) {
        pings.push_back(ICMPPinger::ping(target, 1, echoTimeout, echoSpacing));
    }
    std::optional<std::future<DNSProber::Result>> systemDNS;
    if (!routing.dnsServers.empty()) {
        systemDNS = DNSProber::check(routing.dnsServers.front(), dnsTimeout);
    }
    auto directDNS = DNSProber::check(directDNSServer, dnsTimeout);

    // pings[i] belongs to targets[i], so results are paired by index here, before the sort changes
    // the order.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        sample.targets.push_back({targets[i], pings[i].get()});
    }
    // By address text, character by character: 1.1.1.1, 10.0.0.1, 8.8.8.8, 9.9.9.9.
    std::ranges::stable_sort(sample.targets, {}, &TargetProbe::address);

    // Only when no target answered, and while the DNS and router probes may still be running.
    if (std::ranges::none_of(sample.targets,
                             [](const TargetProbe& t) { return t.stats.answered(); })) {
        // An empty target list also leads here, since none_of holds for an empty range.
        sample.httpOK = HTTPProber::check(httpURL);
    }

    DNSProbe dns;
    // Without a system name server these two fields keep their defaults, while the direct check
    // still counts.
    if (systemDNS) {
        const auto system = systemDNS->get();
        dns.systemOK = system.ok;
        dns.systemMs = system.ms;
    }
    dns.directOK = directDNS.get().ok;
    sample.dns = dns;
    if (router) {
        sample.gateway = router->get();
    }
    return sample;
}

} // namespace skelvane
