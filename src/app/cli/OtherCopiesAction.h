#pragma once

#include "cli/CommandOutput.h"

namespace skelvane {

// --other-copies: prints the copies of the program found on this computer, those that can take
// this copy's local network access, and the warning about them, as JSON.
int otherCopies(CommandOutput& output);

} // namespace skelvane
