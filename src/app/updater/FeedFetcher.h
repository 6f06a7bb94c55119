#pragma once

#include "threads/WorkerThread.h"
#include "web/WebGet.h"

#include <atomic>
#include <functional>
#include <string>

namespace skelvane {

// Fetches the update feed over HTTP or HTTPS on a worker thread of its own (libcurl, redirects
// followed, http and https only) and hands the body, or why there is none, to the thread that
// made it. A fetch in flight is ended when the fetcher goes away.
class FeedFetcher {
public:
    using Failure = WebGet::Failure;
    using Result = WebGet::Result;

    FeedFetcher();
    ~FeedFetcher();

    void fetch(std::string url, std::function<void(Result)> done);

    static constexpr long timeoutSeconds = 30;
    // A feed is a few hundred bytes; anything past this is not one.
    static constexpr std::size_t maxBodyBytes = 256 * 1024;

private:
    Result get(const std::string& url);

    std::atomic<bool> m_cancel{false};
    WorkerThread m_worker; // last: joined before the flag goes
};

} // namespace skelvane
