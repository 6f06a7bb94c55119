#include "probes/PathWatcher.h"

#include <linux/rtnetlink.h>
#include <netlink/netlink.h>
#include <netlink/socket.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace skelvane {

namespace {

struct SocketDeleter {
    void operator()(nl_sock* s) const { nl_socket_free(s); }
};

// Netlink events only tell that something changed; the link is read afresh after each batch.
int ignoreMessage(nl_msg*, void*) {
    return NL_SKIP;
}

std::unique_ptr<nl_sock, SocketDeleter> openEventSocket() {
    std::unique_ptr<nl_sock, SocketDeleter> sock(nl_socket_alloc());
    if (!sock) {
        return nullptr;
    }
    nl_socket_disable_seq_check(sock.get());
    nl_socket_modify_cb(sock.get(), NL_CB_VALID, NL_CB_CUSTOM, ignoreMessage, nullptr);
    if (nl_connect(sock.get(), NETLINK_ROUTE) < 0 ||
        nl_socket_add_memberships(sock.get(), RTNLGRP_LINK, RTNLGRP_IPV4_IFADDR,
                                  RTNLGRP_IPV6_IFADDR, RTNLGRP_IPV4_ROUTE, RTNLGRP_IPV6_ROUTE,
                                  0) < 0 ||
        nl_socket_set_nonblocking(sock.get()) < 0) {
        return nullptr;
    }
    return sock;
}

} // namespace

PathWatcher::PathWatcher() = default;

PathWatcher::~PathWatcher() {
    stop();
}

void PathWatcher::start() {
    if (m_worker) {
        return;
    }
    m_stopFd = ::eventfd(0, EFD_CLOEXEC);
    m_worker = std::make_unique<WorkerThread>();
    m_worker->start([this, stopFd = m_stopFd, worker = m_worker.get()] { watch(stopFd, *worker); });
}

void PathWatcher::stop() {
    if (!m_worker) {
        return;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_stopFd, &one, sizeof one);
    m_worker.reset();
    ::close(m_stopFd);
    m_stopFd = -1;
}

// Runs on the worker thread: reads the link after start and after every batch of events, and
// hands each link to the owner's thread.
void PathWatcher::watch(int stopFd, WorkerThread& worker) {
    const auto post = [this, &worker](const LinkInfo& link) {
        worker.deliver([this, link] { report(link); });
    };
    // Subscribe before the first read so that no change between the two is missed.
    const auto events = openEventSocket();
    post(LinkInfo::currentBlocking(1.0));
    pollfd fds[2] = {{stopFd, POLLIN, 0},
                     {events ? nl_socket_get_fd(events.get()) : -1, POLLIN, 0}};
    while (true) {
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        if (fds[0].revents != 0) {
            return;
        }
        if (fds[1].revents != 0) {
            // Drains what is queued; 0 once the socket is empty.
            nl_cb* callbacks = nl_socket_get_cb(events.get());
            while (nl_recvmsgs_report(events.get(), callbacks) > 0) {
            }
            nl_cb_put(callbacks);
            post(LinkInfo::currentBlocking(1.0));
        }
    }
}

} // namespace skelvane
