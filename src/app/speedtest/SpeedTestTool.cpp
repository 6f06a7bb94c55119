#include "speedtest/SpeedTestTool.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace skelvane {

namespace {

using Clock = std::chrono::steady_clock;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    void reset() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = -1;
    }

private:
    int m_fd;
};

int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

Clock::time_point after(double seconds) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The child, started in a new process group whose id is its pid, with standard input and error
// on the null device and the signals it may receive at their defaults.
pid_t spawn(const std::string& path, int outputWrite) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputWrite, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) {
        sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);

    std::string argument = "-c";
    std::array<char*, 3> argv{const_cast<char*>(path.c_str()), argument.data(), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Whether the child has exited, without reaping it: an unreaped leader keeps its pid, so the
// group id stays its own until the group has been ended.
bool hasExited(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// Waits for the child to exit until the deadline: on its pidfd, or in short steps without one.
void waitForExit(pid_t pid, int pidfd, Clock::time_point deadline) {
    while (!hasExited(pid)) {
        const int left = millisecondsUntil(deadline);
        if (left == 0) {
            return;
        }
        if (pidfd >= 0) {
            pollfd exit{pidfd, POLLIN, 0};
            ::poll(&exit, 1, left);
        } else {
            ::poll(nullptr, 0, std::min(left, 50));
        }
    }
}

} // namespace

SpeedTestTool::SpeedTestTool(std::string path, Limits limits)
    : m_path(std::move(path)), m_limits(limits) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) {
        m_cancelRead = fds[0];
        m_cancelWrite = fds[1];
    }
}

SpeedTestTool::~SpeedTestTool() {
    for (int fd : {m_cancelRead, m_cancelWrite}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void SpeedTestTool::cancel() {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(m_cancelWrite, &byte, 1);
}

std::optional<std::string> SpeedTestTool::run() {
    int fds[2];
    if (m_cancelRead < 0 || ::pipe2(fds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    FileDescriptor output(fds[0]);
    FileDescriptor outputWrite(fds[1]);
    const pid_t pid = spawn(m_path, outputWrite.get());
    outputWrite.reset();
    if (pid < 0) {
        return std::nullopt;
    }
    const FileDescriptor pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

    const auto deadline = after(m_limits.watchdog);
    std::string text;
    bool ended = false;  // standard output reached its end
    bool exited = false; // the tool itself has exited
    bool failed = false; // overran, printed too much, or was cancelled
    bool cancelled = false;
    while (!(ended && exited) && !failed) {
        const int left = millisecondsUntil(deadline);
        if (left == 0) {
            failed = true;
            break;
        }
        std::array<pollfd, 3> watched{pollfd{m_cancelRead, POLLIN, 0},
                                      pollfd{ended ? -1 : output.get(), POLLIN, 0},
                                      pollfd{exited ? -1 : pidfd.get(), POLLIN, 0}};
        const int timeout = pidfd.get() >= 0 || exited ? left : std::min(left, 50);
        if (::poll(watched.data(), watched.size(), timeout) < 0 && errno != EINTR) {
            failed = true;
            break;
        }
        if (watched[0].revents != 0) {
            failed = cancelled = true;
            break;
        }
        if (watched[1].revents != 0) {
            char buffer[4096];
            const ssize_t n = ::read(output.get(), buffer, sizeof buffer);
            if (n > 0) {
                if (text.size() + static_cast<std::size_t>(n) > m_limits.maxOutput) {
                    failed = true;
                    break;
                }
                text.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                ended = true;
            }
        }
        exited = exited || hasExited(pid);
    }
    output.reset();

    if (failed) {
        // End the whole group: whatever the tool started goes with it. The leader is signalled
        // by its pid too, in case it moved itself to another group.
        if (!cancelled) {
            ::kill(-pid, SIGTERM);
            ::kill(pid, SIGTERM);
            waitForExit(pid, pidfd.get(), after(m_limits.grace));
        }
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return text;
}

} // namespace skelvane
