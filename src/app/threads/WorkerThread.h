#pragma once

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace skelvane {

// Runs blocking jobs one after another on a thread of its own and hands their results to the
// thread that made it (the owner's thread, which runs a Qt event loop). The owner joins it by
// destroying it: a running job is waited for (the owner ends a long one first, e.g. with a cancel
// flag), jobs not yet started are dropped, and nothing is delivered afterwards. A job must not
// own the worker that runs it.
class WorkerThread {
public:
    WorkerThread();
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Queues `job`; `done` is called with its result on the owner's thread, once the job has
    // let go of what it holds: a file it removes as it goes is gone by then. `done`, what it
    // holds and the result are let go on the owner's thread, before that call returns.
    template <typename Job, typename Done> void run(Job job, Done done) {
        start([this, job = std::optional<Job>(std::move(job)), done = std::move(done)]() mutable {
            auto result = (*job)();
            job.reset();
            deliver([done = std::move(done), result = std::move(result)]() mutable {
                done(std::move(result));
            });
        });
    }
    // Queues `job`, which may hand any number of calls to the owner with deliver().
    void start(std::function<void()> job);
    // From any thread: `call` runs on the owner's thread, unless the worker is gone by then,
    // and is let go there, before it returns (or with the worker).
    void deliver(std::function<void()> call);

private:
    void work();

    std::unique_ptr<QObject> m_receiver; // on the owner's thread; undelivered calls die with it
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread; // started by the first job
};

} // namespace skelvane
