/*
 * Fills the settings from the values handed in and puts the default targets in place of an empty
 * list.
 */
#include "report/ReportSettings.h"

#include "settings/TargetList.h"

namespace skelvane {

// In the initializers a name inside the brackets means the parameter, not the member. The target
// list is tested for emptiness before it is moved from; when it is empty, the shared default list
// is copied and stays intact.
ReportSettings::ReportSettings(std::optional<double> minimumDownloadMbps,
                               std::optional<std::string> planName,
                               std::optional<UKNation> ukNation, Thresholds thresholds,
                               IncidentRules rules, double cycleInterval, double incidentInterval,
                               double settleAfterWake, double settleAfterNetworkChange,
                               std::vector<std::string> internetTargets, std::string timeZone)
    : minimumDownloadMbps(minimumDownloadMbps), planName(std::move(planName)), ukNation(ukNation),
      thresholds(thresholds), rules(rules), cycleInterval(cycleInterval),
      incidentInterval(incidentInterval), settleAfterWake(settleAfterWake),
      settleAfterNetworkChange(settleAfterNetworkChange),
      internetTargets(internetTargets.empty() ? defaultTargets() : std::move(internetTargets)),
      timeZone(std::move(timeZone)) {}

const std::vector<std::string>& ReportSettings::defaultTargets() {
    return TargetList::defaultTargets();
}

} // namespace skelvane
