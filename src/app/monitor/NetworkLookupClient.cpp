#include "monitor/NetworkLookupClient.h"

#include "BuildConfig.h"
#include "web/WebRequest.h"

#include <curl/curl.h>

#include <memory>

namespace skelvane {

namespace {

// An answer is a few hundred bytes; a larger body is refused rather than held in memory.
constexpr std::size_t maxBodyBytes = 1 << 20;

struct CurlUrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::optional<std::string> urlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK) {
        return std::nullopt;
    }
    std::string out(text);
    curl_free(text);
    return out;
}

struct Transfer {
    std::string body;
    const std::atomic<bool>* cancel = nullptr;
};

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > maxBodyBytes) {
        return 0; // fails the transfer
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// Called about once a second even while no data moves, so a cancel ends a stalled request soon.
int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

} // namespace

std::string NetworkLookupClient::configuredBaseURL() {
    return BuildConfig::networkLookupURL;
}

std::string NetworkLookupClient::lookupURL(std::string_view baseURL) {
    if (baseURL.empty()) {
        return {};
    }
    std::unique_ptr<CURLU, CurlUrlFree> url(curl_url());
    if (!url ||
        curl_url_set(url.get(), CURLUPART_URL, std::string(baseURL).c_str(), 0) != CURLUE_OK) {
        return {};
    }
    const auto scheme = urlPart(url.get(), CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https") {
        return {};
    }
    std::string path = urlPart(url.get(), CURLUPART_PATH).value_or("/");
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += "v1/network";
    if (curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK) {
        return {};
    }
    return urlPart(url.get(), CURLUPART_URL).value_or(std::string());
}

NetworkLookupClient::NetworkLookupClient(std::string_view baseURL)
    : NetworkLookupClient(baseURL, Timeouts{}) {}

NetworkLookupClient::NetworkLookupClient(std::string_view baseURL, Timeouts timeouts)
    : m_url(lookupURL(baseURL)), m_timeouts(timeouts) {
    // Process-wide set-up, done on the creating thread before any worker uses libcurl.
    initialiseCurl();
}

NetworkLookupClient::~NetworkLookupClient() {
    // Ends a request in flight; the worker is joined next.
    m_cancel = true;
}

void NetworkLookupClient::lookup(Completion done) {
    if (m_url.empty()) {
        m_worker.deliver([done = std::move(done)] { done(std::nullopt); });
        return;
    }
    m_worker.run([this] { return fetch(); }, std::move(done));
}

std::optional<NetworkLookupResult> NetworkLookupClient::fetch() {
    const CurlEasy curl = newWebRequest();
    std::unique_ptr<curl_slist, SlistFree> headers(
        curl_slist_append(nullptr, "Accept: application/json"));
    if (!curl || !headers) {
        return std::nullopt;
    }
    Transfer transfer;
    transfer.cancel = &m_cancel;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, m_timeouts.idleSeconds);
    // Idle time-out: below one byte a second for that long ends the request.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, m_timeouts.idleSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, m_timeouts.totalSeconds);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    if (curl_easy_perform(c) != CURLE_OK) {
        return std::nullopt;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        return std::nullopt;
    }
    return NetworkLookupResult::parse(transfer.body);
}

} // namespace skelvane
