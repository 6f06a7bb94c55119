#include "probes/PathWatcher.h"

#include "probes/NetworkPath.h"

#include <cerrno>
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

// Blocks for at most a second while netlink answers.
std::optional<LinkInfo> readLink(bool metered) {
    const auto path = NetworkPath::read(1.0, "/sys/class/net", metered);
    return path ? std::optional(LinkInfo::fromPath(*path)) : std::nullopt;
}

// How long the worker waits before it reads again a link that got no answer, however quiet
// netlink is meanwhile.
constexpr int unansweredRetryMs = 1000;

void signal(int fd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(fd, &one, sizeof one);
}

} // namespace

PathWatcher::PathWatcher(QDBusConnection systemBus, LinkReader read)
    : m_bus(systemBus), m_read(read ? std::move(read) : readLink),
      m_metered(std::make_unique<MeteredState>(std::move(systemBus))) {
    // The flag changes without any netlink event.
    QObject::connect(m_metered.get(), &MeteredState::meteredChanged, m_metered.get(),
                     [this] { meteredChanged(); });
}

PathWatcher::~PathWatcher() {
    stop();
}

void PathWatcher::start() {
    if (m_worker) {
        return;
    }
    m_stopFd = ::eventfd(0, EFD_CLOEXEC);
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_worker = std::make_unique<WorkerThread>();
    m_worker->start([this, stopFd = m_stopFd, wakeFd = m_wakeFd, worker = m_worker.get()] {
        watch(stopFd, wakeFd, *worker);
    });
}

void PathWatcher::stop() {
    if (!m_worker) {
        return;
    }
    signal(m_stopFd);
    m_worker.reset();
    ::close(m_stopFd);
    ::close(m_wakeFd);
    m_stopFd = -1;
    m_wakeFd = -1;
}

// Counted before the worker is woken, so that a link the worker built before it wakes is
// already stale when it arrives.
void PathWatcher::meteredChanged() {
    ++m_meteredChanges;
    if (m_wakeFd >= 0) {
        signal(m_wakeFd);
    }
}

// Runs on the worker thread: reads the link after start, after every batch of events, after
// every metered change and a second after a read that got no answer, and hands each link read to
// the owner's thread.
void PathWatcher::watch(int stopFd, int wakeFd, WorkerThread& worker) {
    bool anyRead = false;  // since the start
    bool answered = false; // the last read
    const auto readAndPost = [&](std::uint64_t changes) {
        // NetworkManager may not have answered the follower yet: until a link is read, the flag
        // is asked directly, so that a metered connection does not show up as a change right
        // after the first report.
        const std::optional<LinkInfo> link =
            m_read(anyRead ? m_metered->metered() : MeteredState::read(m_bus));
        answered = link.has_value();
        anyRead = anyRead || answered;
        if (link) {
            worker.deliver([this, link = *link, changes] {
                if (changes == m_meteredChanges) {
                    report(link);
                }
            });
        }
    };
    // Subscribe before the first read so that no change between the two is missed.
    const auto events = openEventSocket();
    readAndPost(m_meteredChanges);
    pollfd fds[3] = {{stopFd, POLLIN, 0},
                     {wakeFd, POLLIN, 0},
                     {events ? nl_socket_get_fd(events.get()) : -1, POLLIN, 0}};
    while (true) {
        if (::poll(fds, 3, answered ? -1 : unansweredRetryMs) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[0].revents != 0) {
            return;
        }
        if (fds[1].revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(wakeFd, &count, sizeof count);
        }
        if (fds[2].revents != 0) {
            // Drains what is queued; 0 once the socket is empty.
            nl_cb* callbacks = nl_socket_get_cb(events.get());
            while (nl_recvmsgs_report(events.get(), callbacks) > 0) {
            }
            nl_cb_put(callbacks);
        }
        // Both wake-ups are taken before the flag is read, so a change after this read wakes
        // the worker again.
        readAndPost(m_meteredChanges);
    }
}

} // namespace skelvane
