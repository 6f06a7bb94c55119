#pragma once

#include "model/CycleSample.h"
#include "model/Instant.h"
#include "probes/LinkInfo.h"
#include "probes/RoutingInfo.h"

#include <functional>

namespace skelvane {

// What the monitoring engine asks once per unsuppressed cycle: measure the connection.
class CycleProbing {
public:
    using Completion = std::function<void(CycleSample)>;

    virtual ~CycleProbing() = default;

    // Measures one cycle without blocking the caller and calls `completion` with the sample, once,
    // on the calling thread's Qt event loop (the main thread). Never fails: a failed probe is a
    // missing or negative result in the sample. A prober destroyed before it finished waits for
    // its probes and never calls `completion`.
    virtual void run(Instant time, RoutingInfo routing, LinkInfo link, Completion completion) = 0;
};

} // namespace skelvane
