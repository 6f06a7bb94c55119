#pragma once

#include "model/Incident.h"
#include "model/Instant.h"
#include "records/StoredIncident.h"
#include "texts/ZonedCalendar.h"

#include <string>
#include <string_view>

// What a row of the panel's incident lists shows; the title is also the incident page's.
namespace skelvane::IncidentRow {

// "Slowdown" for any slowdown; an outage by its fault side: "Provider outage", "Router outage",
// "DNS outage", "No network on this computer", else "Outage".
std::string title(const Incident& incident);

// The badge: "wifi.slash" on the down tone for an outage, "wifi.exclamationmark" on the slow
// tone for a slowdown.
std::string_view badgeSymbol(IncidentKind kind);
std::string_view badgeTone(IncidentKind kind);

// Seconds shown: from the start to `now` while open, else the incident's duration.
double duration(const Incident& incident, Instant now);

// The start ("Today 14:05"), then " · ongoing" while open and " · reported" once reported.
std::string subtitle(const StoredIncident& stored, Instant now, const ZonedCalendar& calendar);

} // namespace skelvane::IncidentRow
