/*
 * Builds and removes the namespaces with ip(8) commands and moves threads into them with setns.
 * The constructor clears leftovers of dead processes, makes the client and peer ends and joins
 * them; a failed step undoes the lot. Commands go through exec, servers run on threads from
 * startIn, and the code under test runs through inClient. Failures on those threads are carried
 * back and rethrown to the caller.
 */
#include "NetLab.h"

#include <QThread>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sched.h>
#include <stdexcept>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace skelvane::test {

namespace {

const char* prefix = "skelvane-test-";

void shell(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
        throw std::runtime_error("failed: " + command);
    }
}

// Labs of test processes that died without cleaning up.
void removeStaleLabs() {
    // With an error code a missing /run/netns gives an empty loop instead of an exception.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/run/netns", ignored)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        // The process id lies between the 14-character prefix and the next dash: in
        // skelvane-test-4711-0-c that dash is at 18, so 4 characters give 4711.
        const std::string pid =
            name.substr(std::string(prefix).size(),
                        name.find('-', std::string(prefix).size()) - std::string(prefix).size());
        if (!std::filesystem::exists("/proc/" + pid)) {
            std::system(("ip netns delete " + name + " 2>/dev/null").c_str());
        }
    }
}

} // namespace

std::string NetLab::unavailableReason() {
    if (::geteuid() != 0) {
        return "needs root to make network namespaces";
    }
    if (std::system("ip -V >/dev/null 2>&1") != 0) {
        return "needs ip(8) from iproute2";
    }
    return {};
}

NetLab::NetLab() {
    static std::atomic<int> counter{0};
    // The counter keeps several labs of one process apart.
    const std::string id = std::to_string(::getpid()) + "-" + std::to_string(counter++);
    m_client = prefix + id + "-c";
    m_peer = prefix + id + "-p";
    removeStaleLabs();
    try {
        shell("ip netns add " + m_client);
        shell("ip netns add " + m_peer);
        // Each end is created directly in its namespace, so c0 and p0 never clash with host
        // interfaces.
        shell("ip link add c0 netns " + m_client + " type veth peer name p0 netns " + m_peer);
        exec(m_client, "ip link set lo up && ip link set c0 up && "
                       "ip addr add 198.51.100.1/24 dev c0 && "
                       "ip route add default via 198.51.100.2 && "
                       "sysctl -qw net.ipv4.ping_group_range='0 2147483647'");
        exec(m_peer, "ip link set lo up && ip link set p0 up && "
                     "ip addr add 198.51.100.2/24 dev p0 && "
                     "ip addr add 203.0.113.1/32 dev lo && ip addr add 203.0.113.2/32 dev lo");
    } catch (...) {
        // The destructor does not run for an object whose constructor throws.
        remove();
        throw;
    }
}

NetLab::~NetLab() {
    remove();
}

void NetLab::remove() const {
    // The exit status is ignored, because this also runs in the destructor and when a namespace
    // was never made.
    std::system(("ip netns delete " + m_client + " 2>/dev/null").c_str());
    std::system(("ip netns delete " + m_peer + " 2>/dev/null").c_str());
}

void NetLab::exec(const std::string& ns, const std::string& command) const {
    // The double quotes keep a whole && chain inside the namespace; arguments within the command
    // therefore use single quotes.
    shell("ip netns exec " + ns + " sh -c \"" + command + "\"");
}

// Moves only the calling thread, and threads it starts later inherit the namespace. Callers use a
// thread that ends afterwards, since nothing here moves it back.
void NetLab::enter(const std::string& ns, bool withSysfs) {
    const int fd = ::open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0) {
        throw std::runtime_error("cannot enter " + ns);
    }
    ::close(fd);
    if (withSysfs) {
        // sysfs shows the interfaces of the namespace it was mounted in: mount a fresh one in a
        // mount namespace of this thread's own.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::umount2("/sys", MNT_DETACH) != 0 ||
            ::mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0) {
            throw std::runtime_error("cannot mount sysfs for " + ns);
        }
    }
}

std::thread NetLab::startIn(const std::string& ns,
                            std::function<void(const std::function<void()>& ready)> body) {
    std::promise<void> started;
    auto done = started.get_future();
    std::thread thread([&started, ns, body = std::move(body)] {
        try {
            enter(ns, false);
        } catch (...) {
            started.set_exception(std::current_exception());
            return;
        }
        // The body must call ready exactly once: the caller blocks until then, and a second
        // set_value would throw.
        body([&started] { started.set_value(); });
    });
    try {
        done.get();
    } catch (...) {
        // Destroying a joinable std::thread would terminate the process.
        thread.join();
        throw;
    }
    return thread;
}

void NetLab::inClient(const std::function<void()>& body) const {
    std::exception_ptr failure;
    // A QThread rather than a plain thread, so that the body may use socket notifiers.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            enter(m_client, true);
            body();
        } catch (...) {
            // An exception must not leave the thread's function; it is kept and rethrown on the
            // calling thread after the wait.
            failure = std::current_exception();
        }
    }));
    thread->start();
    thread->wait();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace skelvane::test
