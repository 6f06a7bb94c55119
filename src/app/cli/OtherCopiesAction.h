#pragma once

#include "cli/CommandOutput.h"
#include "debug/AppEnvironment.h"

namespace skelvane {

// --other-copies: prints the copies of the program found on this computer, those that can take
// this copy's local network access, and the warning about them, as JSON.
int otherCopies(CommandOutput& output, const AppEnvironment& environment);

} // namespace skelvane
