#pragma once

#include "Instant.h"
#include "cli/CommandOutput.h"

#include <string>

namespace skelvane {

// --seed-demo: writes 30 days of made-up history into a new scratch log at `path`.
int seedDemo(CommandOutput& output, const std::string& path, Instant now);

} // namespace skelvane
