#include "cli/LiveStatusAction.h"

#include "model/CycleClassifier.h"
#include "model/Thresholds.h"
#include "platform/SystemClock.h"
#include "probes/CycleRunner.h"
#include "probes/WifiName.h"

#include <cmath>

namespace skelvane {

namespace {

// How long the one-shot link read may wait for netlink.
constexpr double linkReadTimeout = 2.0;

double tenths(double ms) {
    return std::round(ms * 10) / 10; // std::round takes halves away from zero
}

template <typename T> nlohmann::json orNull(const std::optional<T>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json();
}

nlohmann::json statsObject(const PingStats& stats) {
    nlohmann::json rtts = nlohmann::json::array();
    for (const double ms : stats.rttsMs) {
        rtts.push_back(tenths(ms));
    }
    return {{"sent", stats.sent}, {"received", stats.received}, {"rttsMs", rtts}};
}

} // namespace

nlohmann::json liveStatusDocument(const CycleSample& sample, CycleState state,
                                  const RoutingInfo& routing, const LinkInfo& link,
                                  const std::optional<std::string>& ssid) {
    nlohmann::json targets = nlohmann::json::array();
    for (const auto& target : sample.targets) {
        targets.push_back({{"address", target.address}, {"stats", statsObject(target.stats)}});
    }
    nlohmann::json dns = {{"system", nullptr}, {"direct", nullptr}, {"systemMs", nullptr}};
    if (sample.dns) {
        dns["system"] = orNull(sample.dns->systemOK);
        dns["direct"] = orNull(sample.dns->directOK);
        if (sample.dns->systemMs) {
            dns["systemMs"] = tenths(*sample.dns->systemMs);
        }
    }
    return {
        {"state", toText(state)},
        {"link",
         {{"kind", toText(link.kind)},
          {"interface", orNull(link.interfaceName)},
          {"expensive", link.isExpensive},
          {"constrained", link.isConstrained}}},
        {"gatewayAddress", orNull(routing.gateway)},
        {"dnsServers", routing.dnsServers},
        {"gateway", sample.gateway ? statsObject(*sample.gateway) : nlohmann::json()},
        {"targets", targets},
        {"httpOK", orNull(sample.httpOK)},
        {"dns", dns},
        {"ssid", orNull(ssid)},
    };
}

int liveStatus(CommandOutput& output) {
    const auto routing = RoutingInfo::current();
    const auto link = LinkInfo::currentBlocking(linkReadTimeout);
    const CycleRunner runner(CycleRunner::defaultTargets());
    // The probes run on threads of their own; this thread only waits for the cycle, which the
    // probes' own time-outs bound. No event loop runs here, so the blocking form is the one.
    const auto sample = runner.measure(systemNow(), routing, link);
    const auto state = CycleClassifier::classify(sample, Thresholds::standard(), std::nullopt);
    return output.printJSON(liveStatusDocument(sample, state, routing, link, WifiName::current()));
}

} // namespace skelvane
