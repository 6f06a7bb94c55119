/*
 * Serves HTTP inside the lab's peer namespace from one thread that takes connections one at a
 * time. It reads each request up to the blank line, stores its first line under the mutex, then
 * answers and closes, or keeps the connection open when the status is 0. The constructor returns
 * only after the listen call, so a client may connect at once; the destructor raises the stop flag
 * and joins.
 */
#include "HTTPResponder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace skelvane::test {

HTTPResponder::HTTPResponder(const NetLab& lab, int status) : m_status(status) {
    m_thread = NetLab::startIn(lab.peer(), [this](const auto& ready) { serve(ready); });
}

HTTPResponder::~HTTPResponder() {
    m_stop = true;
    m_thread.join();
}

std::vector<std::string> HTTPResponder::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void HTTPResponder::serve(const std::function<void()>& ready) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(80);
    inet_pton(AF_INET, "203.0.113.1", &local.sin_addr);
    ::bind(listener, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    ::listen(listener, 8);
    ready();

    std::vector<int> held; // stalled connections stay open until the end
    while (!m_stop) {
        pollfd entry{listener, POLLIN, 0};
        // The 10 ms limit brings the loop back to m_stop when no client comes, so the destructor's
        // join ends.
        if (::poll(&entry, 1, 10) <= 0) {
            continue;
        }
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd in{connection, POLLIN, 0};
            if (::poll(&in, 1, 1000) <= 0) {
                break;
            }
            const auto n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            request.append(buffer, static_cast<std::size_t>(n));
        }
        {
            std::lock_guard lock(m_mutex);
            // Stored before the answer goes out, so a client that has its response finds its
            // request in requests(). Without a line ending, find gives npos and the whole text is
            // kept.
            m_requests.push_back(request.substr(0, request.find("\r\n")));
        }
        if (m_status == 0) {
            // Closing here would show the client an ended connection instead of a stall.
            held.push_back(connection);
            continue;
        }
        const std::string response = "HTTP/1.1 " + std::to_string(m_status) +
                                     " Test\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::send(connection, response.data(), response.size(), MSG_NOSIGNAL);
        ::close(connection);
    }
    for (const int fd : held) {
        ::close(fd);
    }
    ::close(listener);
}

} // namespace skelvane::test
