/*
 * Performs one blocking GET with libcurl and returns the body or a reason. run() keeps a Transfer
 * on its stack and passes its address to both callbacks, which run inside curl_easy_perform() on
 * the calling thread, so the body, its size limit and the cancel flag are shared without globals.
 */
#include "web/WebGet.h"

#include "web/WebRequest.h"

#include <memory>

namespace skelvane {

namespace {

struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    const std::atomic<bool>* cancel = nullptr;
};

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // A body of exactly maxBytes still fits. With a limit of 10 and 8 bytes held, a chunk of 3 is
    // refused whole.
    if (transfer->body.size() + bytes > transfer->maxBytes) {
        return 0; // ends the transfer with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// Called about once a second even while no data moves, so a cancel ends a stalled request soon.
int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

} // namespace

WebGet::Result WebGet::run(const std::atomic<bool>& cancel) const {
    const CurlEasy curl = newWebRequest();
    if (!curl) {
        return Failure{"libcurl could not make a request"};
    }
    std::unique_ptr<curl_slist, SlistFree> headerList;
    for (const std::string& header : headers) {
        // On failure curl_slist_append() returns null and leaves the old list alone, so headerList
        // still frees it. On success the result contains the old nodes, so ownership is released
        // before the reset, which would otherwise free them.
        curl_slist* longer = curl_slist_append(headerList.get(), header.c_str());
        if (!longer) {
            return Failure{"libcurl could not add a header"};
        }
        headerList.release();
        headerList.reset(longer);
    }
    Transfer transfer;
    transfer.maxBytes = maxBodyBytes;
    transfer.cancel = &cancel;
    char error[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, maxRedirects);
    if (idleSeconds > 0) {
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, idleSeconds);
        // Below one byte a second for that long ends the request.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, idleSeconds);
    }
    curl_easy_setopt(c, CURLOPT_TIMEOUT, totalSeconds);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    // libcurl calls checkCancel only while progress reporting is on, and it is off by default;
    // without this line a cancel would go unnoticed.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    if (const CURLcode code = curl_easy_perform(c); code != CURLE_OK) {
        return Failure{*error != '\0' ? error : curl_easy_strerror(code)};
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // libcurl counts an HTTP error such as 404 as a completed transfer, so the status is checked
    // here; a 204 is refused too.
    if (status != 200) {
        return Failure{"HTTP status " + std::to_string(status)};
    }
    return std::move(transfer.body);
}

} // namespace skelvane
