#pragma once

#include <functional>
#include <string>
#include <thread>

namespace skelvane::test {

// Two private network namespaces joined by a veth pair, made with ip(8) for one test and
// removed when the lab goes out of scope, even when the test fails. Nothing in them can reach
// the host's network.
//
//   client  lo; c0 198.51.100.1/24; default route via the peer (the router); ping sockets open
//           to every group
//   peer    p0 198.51.100.2/24; lo with 203.0.113.1 and 203.0.113.2 (internet hosts)
//
// Every other address (203.0.113.99, all of 192.0.2.0/24, 1.1.1.1) is routed to the peer and
// owned by nobody there, so nothing answers it and nothing leaves the lab.
class NetLab {
public:
    // Empty when labs can be made here, else why not (for GTEST_SKIP).
    static std::string unavailableReason();

    NetLab(); // throws std::runtime_error when a step fails
    ~NetLab();
    NetLab(const NetLab&) = delete;
    NetLab& operator=(const NetLab&) = delete;

    const std::string& client() const { return m_client; }
    const std::string& peer() const { return m_peer; }

    // Runs a shell command inside a namespace; throws when it fails.
    void exec(const std::string& ns, const std::string& command) const;
    // Runs `body` on a thread that lives in the client namespace, with that namespace's own
    // /sys mounted, and waits for it. Threads it starts stay in the namespace.
    void inClient(const std::function<void()>& body) const;

    // Starts a thread in namespace `ns` that runs `body`, and returns once the body has called
    // its `ready` argument (after binding its sockets, say).
    static std::thread startIn(const std::string& ns,
                               std::function<void(const std::function<void()>& ready)> body);

    // Moves the calling thread into a namespace (network, and a private /sys when asked).
    static void enter(const std::string& ns, bool withSysfs);

private:
    void remove() const;

    std::string m_client;
    std::string m_peer;
};

} // namespace skelvane::test
