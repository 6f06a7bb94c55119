/*
 * Each measurement gets a thread of its own, whose sample is posted as a queued call to a QObject
 * living on the thread of the first start(), which needs a running event loop.
 */
#include "probes/ProbeWorker.h"

namespace skelvane {

ProbeWorker::~ProbeWorker() {
    // Joined before the receiver goes, since a measuring thread still posts to it.
    for (auto& job : m_jobs) {
        job.thread.join();
    }
    // Completions still queued are dropped with their receiver.
    m_receiver.reset();
}

void ProbeWorker::start(std::function<CycleSample()> measure, CycleProbing::Completion completion) {
    m_jobs.remove_if([](Job& job) {
        if (!job.done) {
            return false;
        }
        job.thread.join();
        return true;
    });
    if (!m_receiver) {
        m_receiver = std::make_unique<QObject>();
    }
    Job& job = m_jobs.emplace_back();
    QObject* receiver = m_receiver.get();
    // The thread holds its Job by reference, so m_jobs must keep an entry's address while others
    // come and go.
    job.thread = std::thread([&job, receiver, measure = std::move(measure),
                              completion = std::move(completion)]() mutable {
        CycleSample sample = measure();
        QMetaObject::invokeMethod(
            receiver,
            [completion = std::move(completion), sample = std::move(sample)]() mutable {
                completion(std::move(sample));
            },
            Qt::QueuedConnection);
        job.done = true;
    });
}

} // namespace skelvane
