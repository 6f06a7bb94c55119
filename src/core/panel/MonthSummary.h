#pragma once

#include "model/Incident.h"
#include "model/Instant.h"
#include "panel/DaySummary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace skelvane::MonthSummary {

// Distinct incidents of the days.
struct Counts {
    std::int64_t outages = 0;
    std::int64_t slowdowns = 0;

    bool operator==(const Counts&) const = default;
};

// The outages and slowdowns that touch any of the days, each once however many days it touches
// (an outage over midnight is one outage), by the days' own rule of touching: one that ended
// exactly at a day's start is not on that day. `incidents` are those the days were made from,
// with the same `now`.
Counts counts(const std::vector<DaySummary>& days, const std::vector<Incident>& incidents,
              Instant now);

// The history in one line: "2 outages, 5 min down, 1 slowdown in 30 days", or "No outages in 30
// days". The downtime is the days' own, the counts those of counts().
std::string text(const std::vector<DaySummary>& days, const std::vector<Incident>& incidents,
                 Instant now);

} // namespace skelvane::MonthSummary
