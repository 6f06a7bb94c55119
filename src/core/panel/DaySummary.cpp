/*
 * Grades a day by testing the worst level first. Counts matter beside seconds: an outage of zero
 * length still gives down.
 */
#include "panel/DaySummary.h"

namespace skelvane {

DaySummary::Level DaySummary::level() const {
    if (downSeconds >= severeDowntime) {
        return Level::severe;
    }
    if (downSeconds > 0 || outages > 0) {
        return Level::down;
    }
    if (slowSeconds > 0 || slowdowns > 0) {
        return Level::slow;
    }
    if (monitoredSeconds > 0) {
        return Level::good;
    }
    return Level::noData;
}

} // namespace skelvane
