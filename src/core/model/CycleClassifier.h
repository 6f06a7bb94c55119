#pragma once

#include "model/CycleSample.h"
#include "model/CycleState.h"
#include "model/Thresholds.h"

#include <optional>

namespace skelvane::CycleClassifier {

// The verdict on one cycle. The order of the tests is the contract: suppressed, no interface,
// internet unreachable (by router answer), name lookup, latency, loss, sustained loss, router loss.
CycleState classify(const CycleSample& sample, const Thresholds& thresholds,
                    std::optional<double> recentLoss);

// Whether the verdict on a measured sample rests on the link it was measured with: nothing beyond
// this computer answered (neither the router, nor the internet, nor the direct name lookup), which
// a computer without a network (noNetwork) shows just as a failure past it does (routerDown,
// internetDown). The system's name server may sit on this computer, so its answer proves nothing.
bool restsOnTheLink(const CycleSample& sample);

} // namespace skelvane::CycleClassifier
