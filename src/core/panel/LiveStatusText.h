#pragma once

#include "model/Incident.h"
#include "model/Instant.h"
#include "panel/LiveReading.h"
#include "texts/EnumText.h"

#include <optional>
#include <string>

namespace skelvane {

// What the panel says the connection is doing right now: a headline, one line under it and the
// tone that colours the badge.
struct LiveStatusText {
    enum class Tone { good, slow, down, idle };

    std::string headline;
    std::string detail;
    Tone tone = Tone::idle;

    // Before the first check: "Starting".
    static LiveStatusText starting();
    // The texts for the last cycle's reading. Pausing overrides everything; an open outage (an
    // open slowdown is ignored) adds how long it has been down, counted from its start to `now`.
    static LiveStatusText make(const LiveReading& reading,
                               const std::optional<Incident>& openIncident, bool paused,
                               Instant now);
    // The live figures on one line: "Router 3.2 ms, internet 18 ms, no loss".
    static std::string numbers(const LiveReading& reading);

    bool operator==(const LiveStatusText&) const = default;
};

template <> struct EnumNames<LiveStatusText::Tone> {
    static constexpr std::array<std::string_view, 4> names{"good", "slow", "down", "idle"};
};

} // namespace skelvane
