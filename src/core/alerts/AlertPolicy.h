#pragma once

#include "alerts/AlertSettings.h"
#include "alerts/OutageAlert.h"
#include "model/Incident.h"
#include "model/Instant.h"

#include <optional>
#include <string_view>
#include <vector>

namespace skelvane {

// Decides which outages are announced: only outages, never one blamed on this computer, once each,
// after the minimum duration and outside the quiet hours; an end only when its start was
// announced and it recovered. Holds the start of the announced outage; never saved.
struct AlertPolicy {
    std::optional<Instant> announcedStart;

    // After every cycle, with the open incident or none. Empty or one `down` alert. `timeZone` is
    // the user's IANA zone, used for the quiet hours.
    std::vector<OutageAlert> update(const std::optional<Incident>& open, Instant now,
                                    const AlertSettings& settings, std::string_view timeZone);
    // For each closed incident, before that cycle's update. Empty or one `backOnline` alert;
    // forgets the announced outage when it is this one, whatever the outcome. `stored`: the log
    // holds the incident as it ended.
    std::vector<OutageAlert> closed(const Incident& incident, bool stored, Instant now,
                                    const AlertSettings& settings, std::string_view timeZone);

    bool operator==(const AlertPolicy&) const = default;
};

} // namespace skelvane
