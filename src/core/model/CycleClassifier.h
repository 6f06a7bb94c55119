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

} // namespace skelvane::CycleClassifier
