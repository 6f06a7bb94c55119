#pragma once

#include "probes/CycleProbing.h"

#include <QObject>
#include <atomic>
#include <list>
#include <memory>
#include <thread>

namespace skelvane {

// Runs blocking measurements on threads of its own and delivers each sample on the thread that
// started it. It joins every thread it started: finished ones on the next start, the rest when
// it is destroyed, after which no completion is called.
class ProbeWorker {
public:
    ProbeWorker() = default;
    // A copy is a fresh worker with nothing running.
    ProbeWorker(const ProbeWorker&) {}
    ProbeWorker& operator=(const ProbeWorker&) { return *this; }
    ~ProbeWorker();

    // Called on a thread with a Qt event loop; `completion` is called there.
    void start(std::function<CycleSample()> measure, CycleProbing::Completion completion);

    // Starts `prober.measure(time, routing, link)`; the prober must outlive this worker.
    template <typename Prober>
    void startMeasuring(const Prober& prober, Instant time, RoutingInfo routing, LinkInfo link,
                        CycleProbing::Completion completion) {
        start([&prober, time, routing = std::move(routing),
               link = std::move(link)] { return prober.measure(time, routing, link); },
              std::move(completion));
    }

private:
    struct Job {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    std::unique_ptr<QObject> m_receiver; // made on first use, on the starting thread
    std::list<Job> m_jobs;
};

} // namespace skelvane
