/*
 * Orders a by-value copy of the incidents by descending start; a plain sort could swap incidents
 * that share a start.
 */
#include "panel/HistoryWindow.h"

#include <algorithm>

namespace skelvane::HistoryWindow {

std::vector<StoredIncident> visible(std::vector<StoredIncident> incidents) {
    std::stable_sort(incidents.begin(), incidents.end(),
                     [](const StoredIncident& a, const StoredIncident& b) {
                         return a.incident.start > b.incident.start;
                     });
    return incidents;
}

} // namespace skelvane::HistoryWindow
