#pragma once

#include "probes/CycleProbing.h"
#include "threads/WorkerThread.h"

namespace skelvane {

// Runs a prober's blocking measurements on a thread of its own, one after another, and delivers
// each sample on the thread that started it. Probers are values that get copied: a copy of the
// worker is a fresh one with nothing queued. Once the worker is destroyed (after the measurement
// in progress), no completion is called.
class ProbeWorker {
public:
    ProbeWorker() = default;
    ProbeWorker(const ProbeWorker&) {}
    ProbeWorker& operator=(const ProbeWorker&) { return *this; }

    // Starts `prober.measure(time, routing, link)`; the prober must outlive this worker.
    template <typename Prober>
    void startMeasuring(const Prober& prober, Instant time, RoutingInfo routing, LinkInfo link,
                        CycleProbing::Completion completion) {
        m_thread.run([&prober, time, routing = std::move(routing),
                      link = std::move(link)] { return prober.measure(time, routing, link); },
                     std::move(completion));
    }

private:
    WorkerThread m_thread;
};

} // namespace skelvane
