#pragma once

#include "NetLab.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace skelvane::test {

// A DNS server on port 53 of a peer address that answers every query the way a test asks.
class DNSResponder {
public:
    enum class Mode {
        answer,       // with the given response code
        wrongID,      // a response to another identifier
        notResponse,  // the query's own header, QR bit clear
        otherAddress, // the right response, but from 203.0.113.2
        silent,
    };

    DNSResponder(const NetLab& lab, std::string address, Mode mode, std::uint8_t rcode = 0);
    ~DNSResponder();
    DNSResponder(const DNSResponder&) = delete;
    DNSResponder& operator=(const DNSResponder&) = delete;

    // The question names received so far, in order.
    std::vector<std::string> names() const;

private:
    void serve(const std::function<void()>& ready);

    std::string m_address;
    Mode m_mode;
    std::uint8_t m_rcode;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_names;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace skelvane::test
