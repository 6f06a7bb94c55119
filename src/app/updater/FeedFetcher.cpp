#include "updater/FeedFetcher.h"

#include "web/WebGet.h"
#include "web/WebRequest.h"

namespace skelvane {

FeedFetcher::FeedFetcher() {
    // Process-wide set-up, done on the creating thread before the worker uses libcurl.
    initialiseCurl();
}

FeedFetcher::~FeedFetcher() {
    m_cancel = true;
}

void FeedFetcher::fetch(std::string url, std::function<void(Result)> done) {
    m_worker.run([this, url = std::move(url)] { return get(url); }, std::move(done));
}

FeedFetcher::Result FeedFetcher::get(const std::string& url) {
    WebGet request;
    request.url = url;
    request.totalSeconds = timeoutSeconds;
    request.maxBodyBytes = maxBodyBytes;
    return request.run(m_cancel);
}

} // namespace skelvane
