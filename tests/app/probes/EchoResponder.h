#pragma once

#include "NetLab.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace skelvane::test {

// Answers echo requests in the peer namespace in place of the kernel (which it silences while
// it runs), as a script says: late, twice, from another address, and so on.
class EchoResponder {
public:
    struct Request {
        std::string to;
        std::uint16_t identifier = 0;
        std::uint16_t sequence = 0;
    };
    struct Reply {
        double delayMs = 0;
        std::string from; // a peer address
        std::uint16_t identifier = 0;
        std::uint16_t sequence = 0;
    };
    using Script = std::function<std::vector<Reply>(const Request&)>;

    // Replies to every request from its destination after `delayMs`.
    static Script answerAfter(double delayMs);

    EchoResponder(const NetLab& lab, Script script);
    ~EchoResponder();
    EchoResponder(const EchoResponder&) = delete;
    EchoResponder& operator=(const EchoResponder&) = delete;

private:
    void serve(const std::function<void()>& ready);

    Script m_script;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace skelvane::test
