/*
 * Builds the report's inputs from short arguments, without reading a clock or the machine's own
 * time zone. Text becomes an Instant through at, and those instants feed the builders for the
 * report period, stored incidents, samples and events. The settings builder fills in a whole
 * ReportSettings with fixed timings, so a test spells out only the zone, nation, minimum speed or
 * cycle interval it depends on.
 */
#pragma once

// Short ways to write the report model's inputs: instants as local date-times with their UTC
// offset spelled out (so the tests never lean on the calendar they test), and records in a line.

#include "report/ReportInput.h"
#include "report/ReportModel.h"
#include "report/ReportSettings.h"

#include <cstdio>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

namespace skelvane::reportfixture {

// "2025-04-11 15:00 +01" (seconds optional: "2025-04-11 15:00:30 +01"): the wall-clock time at
// that offset from UTC, in hours.
inline Instant at(const std::string& text) {
    std::tm tm{};
    int offset = 0;
    int second = 0;
    // The longer form is tried first. On "15:00 +01" it stops at the missing second colon with 5
    // fields read, so the shorter form runs and second stays 0. Text that fits neither form
    // throws, so a half-read time never reaches a test.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d %d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &second, &offset) != 7 &&
        std::sscanf(text.c_str(), "%d-%d-%d %d:%d %d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &offset) != 6) {
        throw std::invalid_argument("bad fixture time: " + text);
    }
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_sec = second;
    // timegm reads the fields as UTC, so the offset comes off afterwards: 15:00 at +01 becomes
    // 14:00 UTC, and 15:00 at -05 becomes 20:00 UTC.
    return static_cast<Instant>(timegm(&tm)) - offset * 3600.0;
}

inline ReportSettings settings(std::string zone = "Europe/London",
                               std::optional<UKNation> nation = std::nullopt,
                               std::optional<double> minimumMbps = std::nullopt,
                               double cycleInterval = 10) {
    // The methodology test expects the fixed 2, 60 and 15 in the report's wording, as the seconds
    // between cycles while a problem is open, after waking and after a network change. Changing
    // them here breaks that test.
    return ReportSettings(minimumMbps, std::nullopt, nation, Thresholds::standard(),
                          IncidentRules::standard(), cycleInterval, 2, 60, 15, {}, std::move(zone));
}

inline ReportInput input(Instant start, Instant end, Instant generatedAt = 0) {
    ReportInput in;
    in.period = TimeSpan(start, end);
    in.generatedAt = generatedAt;
    return in;
}

// A closed incident whose failing cycles were all of one state.
inline StoredIncident incident(std::int64_t id, IncidentKind kind, Instant start, Instant end,
                               CycleState state = CycleState::ispDown,
                               std::optional<IncidentEnd> endReason = IncidentEnd::recovered) {
    StoredIncident stored;
    stored.id = id;
    stored.incident.kind = kind;
    stored.incident.start = start;
    stored.incident.lastFailing = end;
    stored.incident.end = end;
    stored.incident.endReason = endReason;
    // One count stands for the whole incident, however long it lasted.
    stored.incident.stateCounts[state] = 1;
    return stored;
}

inline StoredIncident outage(std::int64_t id, Instant start, Instant end,
                             CycleState state = CycleState::ispDown) {
    return incident(id, IncidentKind::outage, start, end, state);
}

inline StoredIncident slowdown(std::int64_t id, Instant start, Instant end) {
    return incident(id, IncidentKind::slowdown, start, end, CycleState::degraded);
}

inline StoredSample sample(Instant time, CycleState state = CycleState::ok,
                           std::optional<double> internetMs = 20, std::int64_t cycles = 1) {
    StoredSample s;
    s.time = time;
    s.state = state;
    s.internetRTTMs = internetMs;
    s.internetSent = 3 * cycles;
    // Presence decides here, not the value: a given round trip means all 3 pings of each cycle
    // were answered, and nullopt means none were. Two cycles give 6 sent and either 6 or 0
    // received.
    s.internetReceived = internetMs ? 3 * cycles : 0;
    s.cycles = cycles;
    return s;
}

inline MonitorEvent event(Instant time, MonitorEvent::Kind kind) {
    return MonitorEvent{time, kind, std::nullopt};
}

} // namespace skelvane::reportfixture
