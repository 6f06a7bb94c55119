#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace skelvane {

// Runs the speed-test tool with its one argument "-c" and returns what it printed. The tool gets
// a process group of its own, so that at the watchdog the whole group is ended (SIGTERM, then
// SIGKILL after a grace time): a tool that forks a helper which keeps standard output open, or
// one that hangs, can hold up a run no longer than watchdog plus grace. The output kept is capped.
class SpeedTestTool final {
public:
    struct Limits {
        double watchdog = 90; // seconds from the start
        double grace = 2;     // seconds between SIGTERM and SIGKILL
        std::size_t maxOutput = 64 * 1024;
    };

    SpeedTestTool(std::string path, Limits limits);
    ~SpeedTestTool();

    SpeedTestTool(const SpeedTestTool&) = delete;
    SpeedTestTool& operator=(const SpeedTestTool&) = delete;

    // Blocks until the tool is done. Its standard output when it exits with status 0 in time;
    // absent when it cannot be started, exits otherwise, is ended by the watchdog or cancel(),
    // or prints more than the cap.
    std::optional<std::string> run();

    // From any thread: a run in progress ends its tool's group at once (no grace) and returns
    // absent; a later run does too.
    void cancel();

private:
    std::string m_path;
    Limits m_limits;
    int m_cancelRead = -1;
    int m_cancelWrite = -1;
};

} // namespace skelvane
