#pragma once

#include "model/TimeSpan.h"
#include "texts/EnumText.h"

#include <cstdint>

namespace skelvane {

// One calendar day of the history.
struct DaySummary {
    enum class Level { noData, good, slow, down, severe };

    // Downtime from which a day counts as severe: 30 minutes.
    static constexpr double severeDowntime = 1800;

    TimeSpan day{};              // start of the day to the start of the next
    double monitoredSeconds = 0; // of the day so far, covered by monitored spans
    double downSeconds = 0;      // covered by outages
    double slowSeconds = 0;      // covered by slowdowns
    std::int64_t outages = 0;    // outages that fall in the day
    std::int64_t slowdowns = 0;  // slowdowns that fall in the day

    // The worst that happened: severe (30 min down or more), down, slow, good (monitored), else
    // no data.
    Level level() const;

    bool operator==(const DaySummary&) const = default;
};

template <> struct EnumNames<DaySummary::Level> {
    static constexpr std::array<std::string_view, 5> names{"noData", "good", "slow", "down",
                                                           "severe"};
};

} // namespace skelvane
