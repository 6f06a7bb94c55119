#pragma once

#include "NetLab.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace skelvane::test {

// A web server on 203.0.113.1 port 80 that answers every request with one status, or (status 0)
// accepts the connection and never answers.
class HTTPResponder {
public:
    HTTPResponder(const NetLab& lab, int status);
    ~HTTPResponder();
    HTTPResponder(const HTTPResponder&) = delete;
    HTTPResponder& operator=(const HTTPResponder&) = delete;

    static constexpr const char* url = "http://203.0.113.1/probe";

    // The request lines received so far ("HEAD /probe HTTP/1.1").
    std::vector<std::string> requests() const;

private:
    void serve(const std::function<void()>& ready);

    int m_status;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace skelvane::test
