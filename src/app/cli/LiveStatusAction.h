#pragma once

#include "cli/CommandOutput.h"

namespace skelvane {

// --status: runs one live monitoring cycle and prints it as JSON.
int liveStatus(CommandOutput& output);

} // namespace skelvane
