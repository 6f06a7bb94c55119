#pragma once

#include "records/NetworkLookupResult.h"
#include "threads/WorkerThread.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace skelvane {

// Asks the public-network lookup service which public address this computer's traffic leaves
// from and which provider owns it: a GET of "v1/network" under the service's base address. The
// request runs on a worker thread of the client's own; the answer comes back on the thread that
// made the client (the main thread's event loop). Nothing is kept between requests: no cache, no
// cookies, no credentials.
class NetworkLookupClient {
public:
    using Completion = std::function<void(std::optional<NetworkLookupResult>)>;

    struct Timeouts {
        long idleSeconds = 10;  // longest wait for the connection or for more data
        long totalSeconds = 15; // longest time for the whole request
    };

    // The service's base address chosen at build time (SKELVANE_NETWORK_LOOKUP_URL); empty when
    // the build configures no service, and then no lookup is ever made.
    static std::string configuredBaseURL();
    // "v1/network" appended as a path component to an http or https base address; empty for an
    // empty or unusable base.
    static std::string lookupURL(std::string_view baseURL);

    explicit NetworkLookupClient(std::string_view baseURL);
    NetworkLookupClient(std::string_view baseURL, Timeouts timeouts);
    // Cancels a request in flight and joins the worker; completions not yet delivered are dropped.
    ~NetworkLookupClient();
    NetworkLookupClient(const NetworkLookupClient&) = delete;
    NetworkLookupClient& operator=(const NetworkLookupClient&) = delete;

    // The request address; empty when no lookup can be made.
    const std::string& url() const { return m_url; }

    // Starts one lookup; `done` runs later on the client's thread with the cleaned answer, or
    // absent on any failure (no address, no network, time-out, a status other than 200, a body
    // that does not parse). Requests queue behind one another.
    void lookup(Completion done);

private:
    std::optional<NetworkLookupResult> fetch();

    const std::string m_url;
    const Timeouts m_timeouts;
    std::atomic<bool> m_cancel{false};
    WorkerThread m_worker; // last: joined before the fields its request reads go away
};

} // namespace skelvane
