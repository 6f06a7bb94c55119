#pragma once

#include "cli/CommandOutput.h"
#include "model/CycleSample.h"
#include "model/CycleState.h"
#include "probes/LinkInfo.h"
#include "probes/RoutingInfo.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace skelvane {

// --status: runs one live monitoring cycle over the built-in targets and thresholds (not the
// user's settings) and prints it as JSON. Its status is that of the printing; failed probes show
// in the document.
int liveStatus(CommandOutput& output);

// The printed document of one cycle. Times are rounded to one decimal, halves away from zero.
nlohmann::json liveStatusDocument(const CycleSample& sample, CycleState state,
                                  const RoutingInfo& routing, const LinkInfo& link,
                                  const std::optional<std::string>& ssid);

} // namespace skelvane
