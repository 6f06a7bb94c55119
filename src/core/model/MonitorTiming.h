#pragma once

namespace skelvane {

// How the engine paces its cycles, in seconds. The report states the same values in its "how
// this was measured", so both read them from here.
struct MonitorTiming {
    double interval = 10;                 // between cycles: the monitorInterval setting
    double incidentInterval = 2;          // instead, while an incident is open or it is down
    double settleAfterWake = 60;          // cycles are suppressed this long after a wake
    double settleAfterNetworkChange = 15; // and this long after the network path changed
    double gapAllowance = 20;             // beyond the interval: a longer pause is a clock gap
};

} // namespace skelvane
