#pragma once

#include "model/Blip.h"
#include "model/Instant.h"
#include "model/MonitorEvent.h"
#include "model/NetworkContext.h"
#include "model/TimeSpan.h"
#include "records/StoredIncident.h"
#include "records/StoredSample.h"
#include "records/StoredSpeedTest.h"

#include <vector>

namespace skelvane {

// The log records a report is computed from. The model filters every list by the period itself
// and relies on no order, so a list may hold records outside the period.
struct ReportInput {
    TimeSpan period;         // start included, end excluded
    Instant generatedAt = 0; // open reported incidents count working days up to here
    std::vector<StoredIncident> incidents;
    std::vector<StoredSample> samples;
    std::vector<TimeSpan> spans; // monitored spans
    std::vector<Blip> blips;
    std::vector<StoredSpeedTest> speedTests;
    std::vector<NetworkContext> contexts; // including the one in force at the period's start
    std::vector<MonitorEvent> events;
};

} // namespace skelvane
