#include "probes/HTTPProber.h"

#include "web/WebRequest.h"

namespace skelvane::HTTPProber {

bool check(const std::string& address) {
    // A new handle per request: nothing (connection, cookie, cache entry) carries over from one
    // cycle to the next.
    const CurlEasy curl = newWebRequest();
    if (!curl) {
        return false;
    }
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, address.c_str());
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L); // HEAD
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, 6000L);
    // The longest wait for more data: under 1 byte/s for 5 s ends the request.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 5L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    // At the time-out libcurl would otherwise join its resolver thread, which waits out the
    // system resolver's own retries (10 s and more while name servers are silent). Left alone,
    // the thread ends when the resolver gives up and frees what it holds itself.
    curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
    if (curl_easy_perform(h) != CURLE_OK) {
        return false;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    return status < 500; // 0 when the response was not HTTP at all
}

} // namespace skelvane::HTTPProber
