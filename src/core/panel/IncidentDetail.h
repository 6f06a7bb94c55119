#pragma once

#include "model/Incident.h"
#include "model/Instant.h"
#include "model/TimeSpan.h"
#include "texts/ZonedCalendar.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the incident page shows beside its title and editor: the subtitle, the facts, the
// "Checks" text, the footnote and the range the report's time may take.
namespace skelvane::IncidentDetail {

// One row of the facts box.
struct Fact {
    std::string label;
    std::string value;

    bool operator==(const Fact&) const = default;
};

// "Ongoing, 5 min so far" while open, else the duration ("1 h 5 min").
std::string subtitle(const Incident& incident, Instant now);

// "Started", "Ended" ("Still open" while open), "How it ended" (only with an end and its
// reason) and "Checks"; times with seconds, relative to `now`.
std::vector<Fact> facts(const Incident& incident, Instant now, const ZonedCalendar& calendar);

// The failing checks by kind: "7 failing checks: 4 provider line, 3 router", "1 failing check,
// all slow", or "No failing checks recorded". Entries of `ok` and `notMonitored` are left out;
// equal counts go in the order of the states' stored forms.
std::string checks(const StateCounts& counts);

// The first character raised to upper case ("Became an outage").
std::string capitalised(std::string_view text);

// A save failure when `message` holds one (anything but "Saved."), else what reports do with
// the mark, which depends on whether a UK nation is set.
std::string footnote(std::string_view message, bool ukNationSet);

// The times the report's time may take: from the start to an hour after the later of the start
// and `now`.
TimeSpan reportedRange(const Incident& incident, Instant now);

} // namespace skelvane::IncidentDetail
