#pragma once

// What the speed-figure programs share: a realistic log (30 days of samples at the 10-second
// interval plus 60 older days already rolled up to minutes, with incidents, spans, blips, events,
// speed tests and contexts every day) and the process's memory figures.

#include "model/Instant.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace skelvane::bench {

inline constexpr Instant day = 86'400;
inline constexpr Instant now = 1'750'032'000; // a midnight (UTC); "today" starts here
inline constexpr int fullDays = 30;
inline constexpr int rolledDays = 60;

// Writes the history into the log at `path` (which has the schema already) in one transaction of
// a second connection: the store's own writes commit one row at a time, which would take far
// longer than the figures measured.
void fillBenchLog(const std::filesystem::path& path);

// Adds `count` short outages to the log at `path`, spread evenly over its last `days` days: the
// long reports of a very unreliable connection.
void addBenchIncidents(const std::filesystem::path& path, int count, int days);

// A new folder under the temporary folder; empty when it cannot be made.
std::filesystem::path makeBenchFolder();

// Kilobytes from a line of /proc/self/status ("VmRSS", "VmHWM"); -1 when it is missing.
long statusKB(const std::string& key);

using Clock = std::chrono::steady_clock;

// Milliseconds from `start` to now.
inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace skelvane::bench
