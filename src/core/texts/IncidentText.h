#pragma once

#include "model/Fault.h"
#include "model/IncidentEnd.h"
#include "model/IncidentKind.h"

#include <string_view>

namespace skelvane {

// Short name of the fault side: "Provider line", "Router", "DNS", ...
std::string_view label(Fault fault);
// One past-tense sentence on the fault side, shared by the panel and the back-online alert.
std::string_view explanation(Fault fault);
// "Outage" or "Slowdown".
std::string_view label(IncidentKind kind);
// How an incident ended, in lower case: "recovered", "monitoring stopped", "became an outage".
std::string_view label(IncidentEnd end);

} // namespace skelvane
