#pragma once

#include "model/Instant.h"
#include "model/NetworkContext.h"
#include "records/NetworkLookupResult.h"
#include "store/LogStore.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

namespace skelvane {

class LogWriter;

// Finds the public address and provider of the network context recorded last, when
// NetworkLookupSchedule says a lookup is due, and writes the answer to the log: into that
// context's row while it has none, otherwise as a new context. One lookup runs at a time. Lives
// on the main thread; every call comes from there.
class PublicNetworkLookup final : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<Instant()>;
    using Completion = std::function<void(std::optional<NetworkLookupResult>)>;
    // Starts one lookup; the completion runs at most once, on the main thread (a request dropped
    // while it runs may never call it).
    using Request = std::function<void(Completion)>;

    PublicNetworkLookup(LogWriter& writer, Clock clock, QObject* parent = nullptr);

    // Installs the request, or removes it (null: no lookup is made). An answer still due from
    // the request it replaces is dropped.
    void setRequest(Request request);
    bool hasRequest() const { return static_cast<bool>(m_request); }

    // The context just written under `key` (LogStore::newKey): the next refresh looks it up.
    void setContext(const NetworkContext& context, std::int64_t key);
    // The wall clock stepped back that many seconds: the wait for the next lookup keeps its
    // length on the new time.
    void clockSteppedBack(double seconds);
    // Starts a lookup of the context when one is due and none runs.
    void refresh();
    // Between start and stop (with monitoring), answers are written; outside, they are dropped:
    // nothing is written after monitoring ends.
    void start() { m_monitoring = true; }
    void stop() { m_monitoring = false; }

private:
    void answered(std::optional<NetworkLookupResult> answer, Instant contextTime);
    // What the log did with a unit: a given-up row of the context takes its answer with it.
    void followBacklog(const LogStore::Backlog& backlog);

    LogWriter& m_writer;
    Clock m_clock;
    Request m_request;
    std::optional<NetworkContext> m_context;
    // The key of the context's row; absent once that row was given up.
    std::optional<std::int64_t> m_contextKey;
    std::optional<Instant> m_lastAttemptAt;
    bool m_running = false;
    bool m_monitoring = false;
    // Counts installed requests, so that an answer of a replaced one is dropped.
    std::uint64_t m_requestToken = 0;
};

} // namespace skelvane
