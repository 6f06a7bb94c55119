#include "threads/WorkerThread.h"

#include <utility>

namespace skelvane {

WorkerThread::WorkerThread() : m_receiver(std::make_unique<QObject>()) {}

WorkerThread::~WorkerThread() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_jobs);
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    // Only now, with no job left to post: Qt drops the calls still queued for the receiver.
    m_receiver.reset();
}

void WorkerThread::start(std::function<void()> job) {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
    if (!m_thread.joinable()) {
        m_thread = std::thread([this] { work(); });
    }
    m_wake.notify_one();
}

void WorkerThread::deliver(std::function<void()> call) {
    // The queued event that carries the call is freed by whichever thread lets go of it last,
    // this one included: the call is taken out of it and dies within the delivery, so what it
    // holds (a document, the files of an export) goes on the owner's thread, before it returns.
    QMetaObject::invokeMethod(
        m_receiver.get(),
        [call = std::move(call)]() mutable {
            const std::function<void()> delivered = std::exchange(call, nullptr);
            delivered();
        },
        Qt::QueuedConnection);
}

void WorkerThread::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping) {
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

} // namespace skelvane
