#pragma once

#include "model/Instant.h"
#include "model/TimeSpan.h"

#include <optional>
#include <string>
#include <string_view>

namespace skelvane {

// The periods the export dialog offers, in the order it lists them; the value is the row.
enum class ReportPeriod {
    last7Days = 0,
    last30Days = 1, // the default
    last90Days = 2,
    everything = 3,
};

// The row's title: "Last 7 days", "Last 30 days", "Last 90 days", "Everything recorded".
std::string_view title(ReportPeriod period);

// The period's span up to `now`, in the days of the zone (an IANA ID): from the start of the
// day 6, 29 or 89 days before today, or from the start of the day of the oldest sample, but
// never after the start of today (an empty log, or a clock once set ahead).
TimeSpan span(ReportPeriod period, Instant now, std::optional<Instant> firstSample,
              const std::string& zone);

} // namespace skelvane
