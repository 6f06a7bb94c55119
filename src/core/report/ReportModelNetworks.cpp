// The distinct networks of the period, and whether a tunnel was in use.

#include "report/ReportModel.h"

#include <algorithm>

namespace skelvane {

// The contexts' times are left out of the comparison, so a return to an earlier network is no new
// one.
bool ReportModel::sameNetwork(const NetworkContext& a, const NetworkContext& b) {
    return a.linkKind == b.linkKind && a.interface == b.interface && a.ssid == b.ssid &&
           a.gateway == b.gateway && a.publicIP == b.publicIP && a.provider == b.provider &&
           a.tunnel == b.tunnel;
}

void ReportModel::fillNetworks(const ReportInput& input) {
    // A sorted copy; the pointers collected below point into it, so it must not change after the
    // sort.
    std::vector<NetworkContext> contexts = input.contexts;
    std::stable_sort(
        contexts.begin(), contexts.end(),
        [](const NetworkContext& a, const NetworkContext& b) { return a.time < b.time; });
    std::vector<const NetworkContext*> inPeriod;
    const NetworkContext* atStart = nullptr;
    for (const NetworkContext& context : contexts) {
        // A context recorded before the period still describes its beginning, so the latest such
        // one is kept and put first.
        if (context.time <= period.start) {
            atStart = &context; // the last one in force when the period begins
        } else if (context.time < period.end) {
            inPeriod.push_back(&context);
        }
    }
    if (atStart) {
        inPeriod.insert(inPeriod.begin(), atStart);
    }
    for (const NetworkContext* context : inPeriod) {
        // The first context of each network is the one kept, so networks stays in order of first
        // use.
        const bool seen = std::any_of(networks.begin(), networks.end(), [&](const auto& kept) {
            return sameNetwork(kept, *context);
        });
        if (!seen) {
            networks.push_back(*context);
        }
        tunnelActive = tunnelActive || context->tunnel;
    }
}

} // namespace skelvane
