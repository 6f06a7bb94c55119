#pragma once

#include "model/Incident.h"

// Incidents for the panel's computations, open or closed, with only the fields they read.
namespace skelvane::test {

inline Incident openIncident(IncidentKind kind, Instant start, Instant lastFailing) {
    Incident incident;
    incident.kind = kind;
    incident.start = start;
    incident.lastFailing = lastFailing;
    return incident;
}

inline Incident closedIncident(IncidentKind kind, Instant start, Instant end) {
    Incident incident = openIncident(kind, start, end);
    incident.end = end;
    return incident;
}

} // namespace skelvane::test
