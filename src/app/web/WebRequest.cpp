/*
 * Makes libcurl handles with the options that web requests share. newWebRequest() runs the set-up
 * itself, so a caller that skipped initialiseCurl() still gets it, and std::call_once makes
 * concurrent first callers wait until it is done.
 */
#include "web/WebRequest.h"

#include <mutex>

namespace skelvane {

void initialiseCurl() {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlEasy newWebRequest() {
    initialiseCurl();
    CurlEasy curl(curl_easy_init());
    if (curl) {
        CURL* h = curl.get();
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    }
    return curl;
}

} // namespace skelvane
