#pragma once

#include <curl/curl.h>

#include <memory>

namespace skelvane {

struct CurlEasyFree {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyFree>;

// libcurl's process-wide set-up, done once; call it before any worker thread uses libcurl.
void initialiseCurl();

// A fresh handle for one web request, after the set-up: http and https only, also on redirects,
// which it follows, and no signals, since requests run on worker threads and a SIGALRM for a
// time-out would hit the whole process. Null when libcurl cannot make one.
CurlEasy newWebRequest();

} // namespace skelvane
