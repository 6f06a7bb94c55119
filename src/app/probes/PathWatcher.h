#pragma once

#include "probes/LinkInfo.h"
#include "probes/MeteredState.h"
#include "probes/PathWatching.h"
#include "threads/WorkerThread.h"

#include <QDBusConnection>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace skelvane {

// Follows the network path (links, addresses and routes over rtnetlink, and NetworkManager's
// metered flag on `systemBus`) and reports the first path and every change. Events are read and
// the link is built on a worker thread; the state is touched and the signals are emitted only on
// the thread that created the watcher (the main thread), which must run a Qt event loop. A read
// that gets no answer is no report (the fallback link is no path): it is tried again a second
// later, so that every link reported is one the system gave.
class PathWatcher final : public PathWatching {
public:
    // Reads the link at once, with the metered flag given; absent when the system gave no answer.
    // The live one asks netlink, blocking for up to a second; tests pass their own.
    using LinkReader = std::function<std::optional<LinkInfo>(bool metered)>;

    // An empty `read` asks netlink.
    explicit PathWatcher(QDBusConnection systemBus = QDBusConnection::systemBus(),
                         LinkReader read = {});
    ~PathWatcher() override; // stops
    PathWatcher(const PathWatcher&) = delete;
    PathWatcher& operator=(const PathWatcher&) = delete;

    // The owner connects the signals first. Does nothing when already started.
    void start() override;
    // No report arrives after this returns; the watcher can be started again.
    void stop() override;

private:
    void watch(int stopFd, int wakeFd, WorkerThread& worker);
    void meteredChanged();

    QDBusConnection m_bus;
    LinkReader m_read;
    std::unique_ptr<MeteredState> m_metered;
    // Counts metered changes: a link built before the latest change is dropped on arrival, as
    // the read that change asked for follows it.
    std::atomic<std::uint64_t> m_meteredChanges{0};
    std::unique_ptr<WorkerThread> m_worker; // present while started; reports it queued die with it
    int m_stopFd = -1;
    int m_wakeFd = -1; // asks the worker to read the path again
};

} // namespace skelvane
