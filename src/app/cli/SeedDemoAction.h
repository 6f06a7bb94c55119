#pragma once

#include "cli/CommandOutput.h"
#include "environment/AppPaths.h"
#include "model/Instant.h"

#include <string>

namespace skelvane {

// --seed-demo: writes 30 days of made-up history into a new scratch log at `path`. Refuses the
// real log of `paths` (whatever "." and ".." segments or links name it), and anything that already
// exists.
int seedDemo(CommandOutput& output, const std::string& path, Instant now, const AppPaths& paths);

} // namespace skelvane
