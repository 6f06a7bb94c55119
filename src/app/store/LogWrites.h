#pragma once

#include "model/Blip.h"
#include "model/CycleSample.h"
#include "model/CycleState.h"
#include "model/Incident.h"
#include "model/Instant.h"
#include "model/MonitorEvent.h"
#include "model/NetworkContext.h"
#include "records/StoredSpeedTest.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skelvane {

// What one cycle (or one event of the engine's life) writes to the log, handed to the store as
// one unit and written in one transaction, in the order the fields are listed. A row that later
// writes refer to (an incident rewritten while open, the span being extended, a context the
// lookup fills in) is named by a key from LogStore::newKey() instead of its row id, so that a
// unit can wait in memory while the log is busy and still be written whole later.
struct LogWrites {
    struct Sample {
        CycleSample sample;
        CycleState state;
    };
    // Inserts the incident under its key the first time, rewrites that row afterwards.
    struct IncidentRow {
        std::int64_t key;
        Incident incident;
    };
    // Begins the span (start = end = at) the first time, moves its end on afterwards.
    struct SpanRow {
        std::int64_t key;
        Instant at;
    };
    struct ContextRow {
        std::int64_t key;
        NetworkContext context;
    };
    // Fills in the public network of the context written under the key; nothing when that
    // context's row was never written.
    struct PublicNetwork {
        std::int64_t key;
        std::optional<std::string> ip;
        std::optional<std::string> provider;
    };

    // Overwrites an incident's report mark and note (two absent values clear a report); an id
    // with no row changes nothing and is named in the backlog (LogStore::Backlog::unmarked).
    struct ReportMark {
        std::int64_t incidentID;
        std::optional<Instant> at;
        std::optional<std::string> note;
    };

    std::vector<MonitorEvent> events;
    std::vector<ContextRow> contexts;
    std::vector<PublicNetwork> publicNetworks;
    std::optional<Sample> sample;
    std::vector<SpanRow> spans;
    std::vector<IncidentRow> incidents;
    std::vector<Blip> blips;
    std::vector<StoredSpeedTest> speedTests;
    std::vector<ReportMark> reportMarks;
    // First of all, closes every incident still open as stopping monitoring does (it ends at its
    // last failing instant, "monitoringStopped"): what a run that never stopped (a crash, a kill,
    // a lost display) left open, posted at launch ahead of any row of the run.
    bool closeIncidentsLeftOpen = false;

    bool empty() const {
        return events.empty() && contexts.empty() && publicNetworks.empty() && !sample &&
               spans.empty() && incidents.empty() && blips.empty() && speedTests.empty() &&
               reportMarks.empty() && !closeIncidentsLeftOpen;
    }
    // Adds the keys of the rows the unit writes under a key: what a later unit misses when this
    // one is given up.
    void addKeys(std::vector<std::int64_t>& keys) const {
        for (const auto& row : contexts) {
            keys.push_back(row.key);
        }
        for (const auto& row : spans) {
            keys.push_back(row.key);
        }
        for (const auto& row : incidents) {
            keys.push_back(row.key);
        }
    }
};

} // namespace skelvane
