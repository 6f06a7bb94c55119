#include "monitor/PublicNetworkLookup.h"

#include "debug/Log.h"
#include "model/NetworkLookupSchedule.h"
#include "store/LogWriter.h"

#include <QPointer>

namespace skelvane {

PublicNetworkLookup::PublicNetworkLookup(LogWriter& writer, Clock clock, QObject* parent)
    : QObject(parent), m_writer(writer), m_clock(std::move(clock)) {
    connect(&m_writer, &LogWriter::submitted, this,
            [this](std::uint64_t, const LogStore::Backlog& backlog) { followBacklog(backlog); });
}

void PublicNetworkLookup::setRequest(Request request) {
    m_request = std::move(request);
    // A request of the old hook may never answer; the new one must not wait for it.
    ++m_requestToken;
    m_running = false;
}

void PublicNetworkLookup::setContext(const NetworkContext& context, std::int64_t key) {
    m_context = context;
    m_contextKey = key;
    // A new context is looked up at once.
    m_lastAttemptAt.reset();
}

void PublicNetworkLookup::clockSteppedBack(double seconds) {
    if (m_lastAttemptAt) {
        *m_lastAttemptAt -= seconds;
    }
}

void PublicNetworkLookup::refresh() {
    if (!m_request || m_running || !m_context) {
        return;
    }
    const Instant now = m_clock();
    const bool haveAnswer = m_context->publicIP || m_context->provider;
    if (!NetworkLookupSchedule::isDue(now, m_lastAttemptAt, haveAnswer)) {
        return;
    }
    m_running = true;
    m_lastAttemptAt = now;
    m_request([this, guard = QPointer<PublicNetworkLookup>(this), token = m_requestToken,
               contextTime = m_context->time](std::optional<NetworkLookupResult> answer) {
        if (guard && token == m_requestToken) {
            answered(std::move(answer), contextTime);
        }
    });
}

void PublicNetworkLookup::answered(std::optional<NetworkLookupResult> answer, Instant contextTime) {
    m_running = false;
    // An answer for an older context is stale.
    if (!answer || !m_monitoring || !m_context || m_context->time != contextTime) {
        return;
    }
    NetworkContext current = *m_context;
    if (current.publicIP == answer->ip && current.provider == answer->isp) {
        return;
    }
    // A context with no answer yet is filled in place; otherwise the answer starts a new one.
    const bool fillInPlace = !current.publicIP && !current.provider && m_contextKey;
    current.publicIP = answer->ip;
    current.provider = answer->isp;
    LogWrites rows;
    if (fillInPlace) {
        rows.publicNetworks.push_back({*m_contextKey, answer->ip, answer->isp});
    } else {
        current.time = m_clock();
        m_contextKey = m_writer.newKey();
        rows.contexts.push_back({*m_contextKey, current});
    }
    m_writer.post(std::move(rows));
    m_context = current;
    Log::debug([&] {
        return "public network: " + answer->ip.value_or("-") + " " + answer->isp.value_or("-");
    });
}

void PublicNetworkLookup::followBacklog(const LogStore::Backlog& backlog) {
    for (const std::int64_t key : backlog.givenUp) {
        if (key == m_contextKey && m_context) {
            // Its row is not in the log, so its answer is not either: the next answer, even an
            // equal one, goes into a new row, and is asked for at the next good cycle.
            m_contextKey.reset();
            m_context->publicIP.reset();
            m_context->provider.reset();
            m_lastAttemptAt.reset();
        }
    }
}

} // namespace skelvane
