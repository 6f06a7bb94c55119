#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace skelvane::test {

// A one-thread HTTP/1.1 server for tests: answers each request with what the handler returns,
// one request per connection. Stops and joins on destruction.
class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body{};
        std::string headers{}; // extra header lines, each ending "\r\n"
        bool stall = false;    // keep the connection open and send nothing
    };
    using Handler = std::function<Reply(const std::string& request)>;

    // Listens on 127.0.0.1, on a free port.
    explicit LocalHttpServer(Handler handler);
    // Listens on an IPv4 address and port of the network namespace of the thread that makes it
    // (the port may be one a closed server used a moment ago). Throws when it cannot.
    LocalHttpServer(Handler handler, const std::string& address, int port);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // "http://<address>:<port>"
    std::string baseURL() const;
    // The raw request heads received so far.
    std::vector<std::string> requests() const;
    // Their first lines ("HEAD /probe HTTP/1.1").
    std::vector<std::string> requestLines() const;

private:
    void serve();
    void answer(int connection);

    Handler m_handler;
    std::string m_address;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::vector<int> m_stalled;
    std::thread m_thread;
};

} // namespace skelvane::test
