#pragma once

#include <concepts>
#include <string>

namespace skelvane {

// The one diagnostic channel: lines "[HH:mm:ss.SSS] message" on standard error, off unless asked
// for. The message is a callable so that building it costs nothing while the log is off.
class Log {
public:
    static bool enabled();
    // Off until the entry point turns it on: first from SKELVANE_LOG, then for the tray run from
    // its options. Written before any other thread starts.
    static void setEnabled(bool on);

    template <typename F>
    requires std::invocable<F>
    static void debug(F&& message) {
        if (enabled()) {
            write(std::string(message()));
        }
    }

    // The line as written at the given local time of day, in milliseconds since midnight.
    static std::string line(long long millisecondsOfDay, const std::string& message);

private:
    static void write(const std::string& message);
};

} // namespace skelvane
