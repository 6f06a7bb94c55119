#pragma once

#include "probes/CycleProbing.h"
#include "probes/HTTPProber.h"
#include "probes/ProbeWorker.h"
#include "settings/TargetList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace skelvane {

// The live prober: pings the router and every internet target, checks DNS through the system's
// first server and directly, and fetches a web page only when no target answered.
class CycleRunner final : public CycleProbing {
public:
    // The built-in internet targets, those of the targets setting's default.
    static const std::vector<std::string>& defaultTargets() { return TargetList::defaultTargets(); }
    static constexpr double echoSpacing = 0.05; // seconds between echoes to one host
    static constexpr double dnsTimeout = 2.0;   // seconds
    static constexpr const char* directDNSServer = "1.1.1.1";

    std::vector<std::string> targets; // IPv4 addresses, each pinged once per cycle
    std::int64_t routerEchoes = 3;
    double echoTimeout = 1.0; // seconds to wait for replies after a host's last echo
    std::string httpURL = HTTPProber::url;

    explicit CycleRunner(std::vector<std::string> targets = defaultTargets())
        : targets(std::move(targets)) {}

    void run(Instant time, RoutingInfo routing, LinkInfo link, Completion completion) override;

    // The measuring itself: the probes run concurrently on threads of their own while this
    // thread waits for them. Blocks for up to about 8 s: never call it on the main thread.
    CycleSample measure(Instant time, const RoutingInfo& routing, const LinkInfo& link) const;

private:
    ProbeWorker m_worker; // last member: joins its threads before the fields above go away
};

} // namespace skelvane
