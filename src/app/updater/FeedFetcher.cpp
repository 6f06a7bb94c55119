#include "updater/FeedFetcher.h"

#include "web/WebRequest.h"

namespace skelvane {

namespace {

struct Transfer {
    std::string body;
    const std::atomic<bool>* cancel = nullptr;
};

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->body.size() + size * count > FeedFetcher::maxBodyBytes) {
        return 0; // ends the transfer with a write error
    }
    transfer->body.append(data, size * count);
    return size * count;
}

int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

} // namespace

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
    const CurlEasy curl = newWebRequest();
    if (!curl) {
        return Failure{"libcurl could not make a request"};
    }
    Transfer transfer;
    transfer.cancel = &m_cancel;
    char error[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    if (const CURLcode code = curl_easy_perform(c); code != CURLE_OK) {
        return Failure{*error != '\0' ? error : curl_easy_strerror(code)};
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        return Failure{"HTTP status " + std::to_string(status)};
    }
    return std::move(transfer.body);
}

} // namespace skelvane
