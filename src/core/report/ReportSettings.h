#pragma once

#include "model/IncidentRules.h"
#include "model/Thresholds.h"
#include "settings/UKNation.h"

#include <optional>
#include <string>
#include <vector>

namespace skelvane {

// The settings a report is computed with, taken once when the report is made. The model's figures
// read the minimum download, the nation, the cycle interval and the time zone; the rest is carried
// for the report's wording.
struct ReportSettings {
    std::optional<double> minimumDownloadMbps; // the plan's guaranteed download; absent: none set
    std::optional<std::string> planName;
    std::optional<UKNation> ukNation; // absent outside the UK
    Thresholds thresholds;
    IncidentRules rules;
    double cycleInterval = 0;            // seconds between checks at the usual pace
    double incidentInterval = 0;         // seconds between checks while an incident is open
    double settleAfterWake = 0;          // seconds not monitored after a wake
    double settleAfterNetworkChange = 0; // seconds not monitored after a network change
    std::vector<std::string> internetTargets;
    std::string timeZone; // IANA ID: the zone of the report's days, hours and times

    // Stores every value as given, except that no targets means the default targets.
    ReportSettings(std::optional<double> minimumDownloadMbps, std::optional<std::string> planName,
                   std::optional<UKNation> ukNation, Thresholds thresholds, IncidentRules rules,
                   double cycleInterval, double incidentInterval, double settleAfterWake,
                   double settleAfterNetworkChange, std::vector<std::string> internetTargets,
                   std::string timeZone);

    static const std::vector<std::string>& defaultTargets();

    bool operator==(const ReportSettings&) const = default;
};

} // namespace skelvane
