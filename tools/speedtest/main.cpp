// skelvane-speedtest -c: runs one speed test with speedtest-cli and prints the result as one
// JSON object (see toolOutput). Exit status 0 with the object on standard output; 1 with no
// output when the test fails; 2 for a wrong command line.

#include "RouteInterface.h"
#include "SpeedtestCliReport.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; it is passed on so that the child runs with the
// same environment.
extern char** environ;

namespace {

// An absolute path, because posix_spawn does not search PATH.
constexpr const char* speedtestCli = "/usr/bin/speedtest-cli";

// speedtest-cli's standard output when it exits with status 0; its standard error stays ours.
std::optional<std::string> runSpeedtestCli() {
    int fds[2];
    // Close-on-exec keeps both original pipe ends out of the child. The copy that dup2 makes on
    // its standard output does not inherit the flag, so it stays open there.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::array<const char*, 4> argv{speedtestCli, "--json", "--secure", nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, speedtestCli, &actions, nullptr,
                                  const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // posix_spawn returns the error number itself and does not report it through errno.
    if (error != 0) {
        std::fprintf(stderr, "skelvane-speedtest: cannot run %s: %s\n", speedtestCli,
                     std::strerror(error));
        ::close(fds[0]);
        return std::nullopt;
    }
    std::string output;
    char buffer[4096];
    // Reads to the end before waiting: a child with more output than the pipe holds would block on
    // writing and never exit. The end arrives only because the parent's own write end is already
    // closed.
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal has no exit status, so WIFEXITED must be tested first. Output
    // collected from a failed run is dropped.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return output;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "-c") != 0) {
        std::fputs("usage: skelvane-speedtest -c\n"
                   "Runs a speed test and prints the result as one JSON object.\n",
                   stderr);
        return 2;
    }
    const std::optional<std::string> output = runSpeedtestCli();
    // A run that failed and output that cannot be used end the same way, as an absent report.
    auto report = output ? skelvane::SpeedtestCliReport::read(*output) : std::nullopt;
    if (!report) {
        std::fputs("skelvane-speedtest: the speed test did not finish\n", stderr);
        return 1;
    }
    // The interface is an extra: without a server host, or when no interface is found, the result
    // is still printed, just without that key.
    if (report->serverHost) {
        report->result.interfaceName = skelvane::routeInterface(*report->serverHost);
    }
    const std::string line = skelvane::toolOutput(report->result) + "\n";
    // fwrite may only fill the buffer, so a write error can first show in fflush; both must
    // succeed for status 0.
    return std::fwrite(line.data(), 1, line.size(), stdout) == line.size() &&
                   std::fflush(stdout) == 0
               ? 0
               : 1;
}
