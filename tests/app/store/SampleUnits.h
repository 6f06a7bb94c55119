#pragma once

#include "store/LogStore.h"

#include <vector>

namespace skelvane {

// A unit with one good cycle's sample at `t`.
inline LogWrites sampleAt(Instant t) {
    LogWrites unit;
    unit.sample = LogWrites::Sample{
        CycleSample{t, true, std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt},
        CycleState::ok};
    return unit;
}

// The times of every sample the store holds, in order.
inline std::vector<Instant> sampleTimes(const LogStore& store) {
    std::vector<Instant> times;
    for (const StoredSample& sample : store.samples(TimeSpan(0, 1e6))) {
        times.push_back(sample.time);
    }
    return times;
}

} // namespace skelvane
