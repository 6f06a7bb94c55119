#pragma once

#include "model/Incident.h"

#include <string>
#include <string_view>

namespace skelvane::StateCountsText {

// Compact JSON object from state case name to count, names in ascending order:
// {"internetDown":3,"ispDown":12}.
std::string encode(const StateCounts& counts);

// The counts of a stored text. Members whose name is no state are dropped; a text that is not a
// JSON object of whole numbers gives no counts at all.
StateCounts decode(std::string_view text);

} // namespace skelvane::StateCountsText
