/*
 * Builds the request address once, at construction, and fetches from it on a worker thread. A base
 * that libcurl's URL parser rejects becomes an empty address, which lookup() answers with no
 * request. Otherwise fetch() runs on the worker, reading the const fields and the atomic cancel
 * flag.
 */
#include "monitor/NetworkLookupClient.h"

#include "BuildConfig.h"
#include "web/WebGet.h"
#include "web/WebRequest.h"

#include <curl/curl.h>

#include <memory>

namespace skelvane {

namespace {

struct CurlUrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// Copies the part out because libcurl allocates the text and wants it back through curl_free; a
// part the URL lacks gives absent.
std::optional<std::string> urlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK) {
        return std::nullopt;
    }
    std::string out(text);
    curl_free(text);
    return out;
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
    // An absent scheme equals neither text, so it is refused here too.
    if (scheme != "http" && scheme != "https") {
        return {};
    }
    std::string path = urlPart(url.get(), CURLUPART_PATH).value_or("/");
    // The slash keeps the base's last component apart: "/api" becomes "/api/v1/network", not
    // "/apiv1/network". Host, port and query stay as given.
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
        // Answers even without an address, since PublicNetworkLookup starts no further request
        // until the running one is answered.
        m_worker.deliver([done = std::move(done)] { done(std::nullopt); });
        return;
    }
    m_worker.run([this] { return fetch(); }, std::move(done));
}

std::optional<NetworkLookupResult> NetworkLookupClient::fetch() {
    WebGet request;
    request.url = m_url;
    request.headers = {"Accept: application/json"};
    request.idleSeconds = m_timeouts.idleSeconds;
    request.totalSeconds = m_timeouts.totalSeconds;
    const WebGet::Result result = request.run(m_cancel);
    // Only a result holding a string is a body; whatever else the request ended with becomes
    // absent.
    const auto* body = std::get_if<std::string>(&result);
    if (!body) {
        return std::nullopt;
    }
    return NetworkLookupResult::parse(*body);
}

} // namespace skelvane
