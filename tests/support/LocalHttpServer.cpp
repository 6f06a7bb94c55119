/*
 * Serves HTTP from one background thread, one connection at a time. The constructor binds the
 * socket, learns its port and starts serve(), which hands each connection to answer(): it reads
 * the request up to the blank line, records it, asks the handler and sends the reply. The handler
 * runs on that thread, and a mutex guards the recorded requests because tests read them from
 * another.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace skelvane::test {

namespace {

const char* reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 500:
        return "Internal Server Error";
    default:
        // Any other status gets this phrase, as in "404 Status"; clients go by the number.
        return "Status";
    }
}

// Waits for the socket to become readable in short slices so that a stop is seen quickly.
bool readable(int fd, const std::atomic<bool>& stop) {
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        // A timeout gives 0 and loops, so a stop is noticed within about 50 ms.
        const int ready = ::poll(&p, 1, 50);
        if (ready > 0) {
            return true;
        }
        if (ready < 0) {
            return false;
        }
    }
    return false;
}

} // namespace

LocalHttpServer::LocalHttpServer(Handler handler)
    : LocalHttpServer(std::move(handler), "127.0.0.1", 0) {}

LocalHttpServer::LocalHttpServer(Handler handler, const std::string& address, int port)
    : m_handler(std::move(handler)), m_address(address) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof local;
    // The server closes each connection first, so its port lingers in TIME_WAIT: a server made
    // again on the same port needs to reuse it.
    const int on = 1;
    // The order matters: address reuse must be set before bind, and getsockname then overwrites
    // `local` with the port really bound.
    if (m_listener < 0 || ::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 ||
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(m_listener, (sockaddr*)&local, sizeof local) != 0 || ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, (sockaddr*)&local, &length) != 0) {
        // A constructor that throws runs no destructor, so the socket is closed here.
        if (m_listener >= 0) {
            ::close(m_listener);
        }
        throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port));
    }
    m_port = ntohs(local.sin_port);
    // Started last, as the thread uses the listener at once.
    m_thread = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    m_stop = true;
    // After the join no other thread uses `m_stalled` or the listener, so both can be closed
    // without a lock.
    m_thread.join();
    for (int fd : m_stalled) {
        ::close(fd);
    }
    ::close(m_listener);
}

std::string LocalHttpServer::baseURL() const {
    return "http://" + m_address + ":" + std::to_string(m_port);
}

std::vector<std::string> LocalHttpServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<std::string> LocalHttpServer::requestLines() const {
    std::vector<std::string> lines = requests();
    for (std::string& line : lines) {
        // "GET / HTTP/1.1" is cut at 14. Without a line end find gives npos, and the minimum turns
        // that into the size, which erases nothing; erase(npos) would throw.
        line.erase(std::min(line.find("\r\n"), line.size()));
    }
    return lines;
}

void LocalHttpServer::serve() {
    while (readable(m_listener, m_stop)) {
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            answer(connection);
        }
    }
}

void LocalHttpServer::answer(int connection) {
    std::string request;
    char buffer[4096];
    // Stops at the end of the headers, so a body is recorded only as far as it came with them. A
    // stop or a closed connection leaves a partial request.
    while (request.find("\r\n\r\n") == std::string::npos && readable(connection, m_stop)) {
        const ssize_t n = ::read(connection, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        request.append(buffer, size_t(n));
    }
    {
        // Released before the handler runs, so the handler may call requests() itself.
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    const Reply reply = m_handler(request);
    if (reply.stall) {
        m_stalled.push_back(connection); // closed when the server stops
        return;
    }
    // `reply.headers` must end each of its lines with "\r\n", since the Connection header follows
    // directly.
    std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) +
                           "\r\n" + reply.headers + "Connection: close\r\n";
    // A 204 reply has no body, so `reply.body` is dropped and no length is sent.
    if (reply.status != 204) {
        response +=
            "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n" + reply.body;
    } else {
        response += "\r\n";
    }
    // send may take only part of the data, so the loop goes on from there. MSG_NOSIGNAL turns a
    // client that left into an error instead of a SIGPIPE.
    for (size_t sent = 0; sent < response.size();) {
        const ssize_t n =
            ::send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        sent += size_t(n);
    }
    ::close(connection);
}

} // namespace skelvane::test
