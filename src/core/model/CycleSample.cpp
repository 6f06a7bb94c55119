/*
 * Answers reachability questions about a cycle and gathers its round-trip times, all computed from
 * the stored probes on each call.
 */
#include "model/CycleSample.h"

#include <algorithm>

namespace skelvane {

bool CycleSample::anyTargetAnswered() const {
    return std::any_of(targets.begin(), targets.end(),
                       [](const TargetProbe& t) { return t.stats.received > 0; });
}

bool CycleSample::internetReachable() const {
    // An HTTP probe that was not made counts as no success.
    return anyTargetAnswered() || httpOK.value_or(false);
}

std::vector<double> CycleSample::internetRTTs() const {
    std::vector<double> rtts;
    for (const auto& target : targets) {
        rtts.insert(rtts.end(), target.stats.rttsMs.begin(), target.stats.rttsMs.end());
    }
    return rtts;
}

} // namespace skelvane
