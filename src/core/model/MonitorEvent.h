/*
 * Describes one event in the monitoring log by its instant, its kind and an optional text.
 */
#pragma once

#include "model/Instant.h"
#include "texts/EnumText.h"

#include <optional>
#include <string>

namespace skelvane {

// One logged event of the monitoring.
struct MonitorEvent {
    enum class Kind {
        launch,
        quit,
        sleep,
        wake,
        pause,
        resume,
        networkChange,
        speedTest,
        clockGap
    };

    Instant time = 0;
    Kind kind = Kind::launch;
    std::optional<std::string> detail;

    bool operator==(const MonitorEvent&) const = default;
};

// The names stand in enumerator order. A tenth name fails to compile until the 9 is raised; one
// too few leaves an empty name.
template <> struct EnumNames<MonitorEvent::Kind> {
    static constexpr std::array<std::string_view, 9> names{
        "launch", "quit",          "sleep",     "wake",    "pause",
        "resume", "networkChange", "speedTest", "clockGap"};
};

} // namespace skelvane
