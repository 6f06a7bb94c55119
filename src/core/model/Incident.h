#pragma once

#include "model/CycleState.h"
#include "model/Fault.h"
#include "model/IncidentEnd.h"
#include "model/IncidentKind.h"
#include "model/Instant.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

namespace skelvane {

using StateCounts = std::map<CycleState, std::int64_t>;

// An outage or a slowdown, open or closed.
struct Incident {
    IncidentKind kind = IncidentKind::outage;
    Instant start = 0;       // first failing cycle of the run that opened it
    Instant lastFailing = 0; // latest failing cycle counted into it
    std::optional<Instant> end;
    std::optional<IncidentEnd> endReason;
    StateCounts stateCounts; // failing cycles per state

    bool isOpen() const { return !end.has_value(); }
    // end - start once closed, else lastFailing - start (grows with failures, not the clock);
    // never below 0 (older logs hold ends before starts from a wall clock set back).
    double duration() const { return std::max(0.0, (end ? *end : lastFailing) - start); }
    // Computed from the dominant failing state on every read; never stored.
    Fault fault() const;

    bool operator==(const Incident&) const = default;
};

} // namespace skelvane
