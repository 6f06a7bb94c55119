/*
 * Formats time-stamped lines and writes them to standard error, behind one process-wide flag.
 * write() works out the local time of day and leaves the layout to line(), whose result depends on
 * its arguments alone.
 */
#include "debug/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace skelvane {

namespace {

std::atomic<bool>& flag() {
    // A local static is initialized at first use, so the flag is ready even for code that runs
    // before main().
    static std::atomic<bool> on = false;
    return on;
}

} // namespace

bool Log::enabled() {
    // Relaxed order is enough because the flag publishes no other data.
    return flag().load(std::memory_order_relaxed);
}

void Log::setEnabled(bool on) {
    flag().store(on, std::memory_order_relaxed);
}

std::string Log::line(long long millisecondsOfDay, const std::string& message) {
    const long long ms = millisecondsOfDay % 1000;
    const long long s = millisecondsOfDay / 1000;
    char stamp[32];
    // For 3723004 ms, s is 3723 and ms is 4, which gives "[01:02:03.004] ".
    std::snprintf(stamp, sizeof stamp, "[%02lld:%02lld:%02lld.%03lld] ", s / 3600 % 24, s / 60 % 60,
                  s % 60, ms);
    return stamp + message + "\n";
}

void Log::write(const std::string& message) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same `now` as the seconds, so that both parts of the stamp belong to one
    // instant.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch() %
                                                                          std::chrono::seconds(1))
                        .count();
    std::tm local{};
    // Fills the caller's own buffer, where localtime would share one between threads.
    localtime_r(&seconds, &local);
    const long long ofDay =
        (local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec) * 1000 + ms;
    const std::string text = line(ofDay, message);
    // One write per line so that lines from different threads never interleave; a failed write
    // is ignored by design.
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, text.data(), text.size());
}

} // namespace skelvane
