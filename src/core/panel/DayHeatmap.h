#pragma once

#include "model/Incident.h"
#include "model/Instant.h"
#include "model/TimeSpan.h"
#include "panel/DaySummary.h"
#include "texts/ZonedCalendar.h"

#include <vector>

namespace skelvane::DayHeatmap {

// One summary per calendar day of the `count` days that end with today, oldest first. Days are
// the calendar's, so they follow its clock changes; a day the calendar cannot compute is left
// out. Monitored seconds count up to `now`. An incident counts on every day it falls in (an
// instant-long one on the day that holds it; one that ends at midnight on the next day too),
// with the part of its interval inside that day. `spans` are the monitored spans in any order.
std::vector<DaySummary> days(int count, Instant now, const ZonedCalendar& calendar,
                             const std::vector<TimeSpan>& spans,
                             const std::vector<Incident>& incidents);

} // namespace skelvane::DayHeatmap
