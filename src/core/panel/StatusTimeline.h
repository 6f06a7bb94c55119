#pragma once

#include "model/Incident.h"
#include "model/IncidentKind.h"
#include "model/Instant.h"
#include "model/TimeSpan.h"
#include "panel/PeriodState.h"

#include <vector>

namespace skelvane::StatusTimeline {

// The time an incident covers: its start to its end; while open, to the later of `now` and its
// last failing cycle. Never negative.
TimeSpan interval(const Incident& incident, Instant now);
// Whether an interval falls in a period: one of zero length when it lies in [start, end),
// a longer one when they share time. Touching is not overlapping.
bool overlaps(const TimeSpan& interval, const TimeSpan& period);
// The intervals of the incidents of one kind, in input order.
std::vector<TimeSpan> intervals(const std::vector<Incident>& incidents, IncidentKind kind,
                                Instant now);

// The day cut into `count` equal slots (a 23- or 25-hour day gives shorter or longer ones), each
// showing the worst that touched it: down, slow, good (monitored), else unmonitored; slots from
// `now` on are future, and the slot in progress is judged up to `now`. `spans` are the monitored
// spans in any order. Empty for a count below 1 or a day that does not end after it starts.
std::vector<PeriodState> slots(const TimeSpan& day, int count, Instant now,
                               const std::vector<TimeSpan>& spans,
                               const std::vector<Incident>& incidents);

} // namespace skelvane::StatusTimeline
