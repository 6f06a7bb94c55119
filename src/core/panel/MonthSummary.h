#pragma once

#include "model/Incident.h"
#include "model/Instant.h"
#include "panel/DaySummary.h"

#include <string>
#include <vector>

namespace skelvane::MonthSummary {

// The history in one line: "2 outages, 5 min down, 1 slowdown in 30 days", or "No outages in 30
// days". The downtime is the days' own; each outage and slowdown counts once however many of the
// days it touches (an outage over midnight is one outage), by the days' own rule of touching.
// `incidents` are those the days were made from, with the same `now`.
std::string text(const std::vector<DaySummary>& days, const std::vector<Incident>& incidents,
                 Instant now);

} // namespace skelvane::MonthSummary
