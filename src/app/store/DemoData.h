#pragma once

#include "model/CycleState.h"
#include "model/Instant.h"
#include "store/LogStore.h"

#include <unicode/calendar.h>

#include <optional>
#include <string>
#include <vector>

namespace skelvane::DemoData {

// One made-up incident, placed by days before today and local time of day.
struct Item {
    struct Report {
        double afterMinutes = 0; // counted from the incident's start
        std::optional<std::string> note;
    };

    int daysBack = 0;
    int hour = 0;
    int minute = 0;
    double minutes = 0;
    CycleState state = CycleState::ok;
    std::optional<Report> reported;
};

// The ten demo incidents, oldest first.
const std::vector<Item>& items();

// Writes 30 days of made-up history ending at `now` through the store's own writes: a monitored
// span a day with a sample every 10 minutes, the events around it, the demo incidents, three
// speed tests and one network context. Days and times of day follow the calendar (its time zone
// and weekday numbering); every other value comes from fixed seeds, so the same `now` and
// calendar always write the same rows. Throws the first failing write; rows already written stay.
// It writes into whatever store it is given: refusing an existing log is the caller's decision.
void write(LogStore& store, Instant now, const icu::Calendar& calendar);

} // namespace skelvane::DemoData
