#pragma once

#include "model/CycleState.h"
#include "model/Incident.h"
#include "model/IncidentRules.h"
#include "model/Instant.h"
#include "model/TrackerEvent.h"

#include <optional>
#include <vector>

namespace skelvane {

// Turns the stream of classified cycles into incidents and blips. Feed every cycle in time order;
// the returned events are in the order they happened (a closed incident always before the next
// opened one).
class IncidentTracker {
public:
    explicit IncidentTracker(IncidentRules rules = IncidentRules::standard()) : m_rules(rules) {}

    const IncidentRules& rules() const { return m_rules; }
    const std::optional<Incident>& open() const { return m_open; }

    std::vector<TrackerEvent> feed(Instant time, CycleState state);
    // Closes the open incident at its last failing cycle and flushes pending runs as blips.
    std::vector<TrackerEvent> stopMonitoring();

private:
    struct Run {
        Instant start = 0;
        Instant last = 0;
        std::int64_t count = 0;
        StateCounts counts;

        static Run startingWith(Instant time, CycleState state);
        // Adds the cycle to the run, or starts the run with it.
        static void extend(std::optional<Run>& run, Instant time, CycleState state);
        void add(Instant time, CycleState state);
    };

    std::optional<TrackerEvent> endDownRun();
    std::optional<TrackerEvent> endSlowRun();
    std::optional<TrackerEvent> recover(Instant time, CycleState state);

    IncidentRules m_rules;
    std::optional<Incident> m_open;
    std::optional<Run> m_downRun;
    std::optional<Run> m_slowRun;
    std::optional<Run> m_recoveryRun;
};

} // namespace skelvane
