#pragma once

#include "copies/BuildId.h"
#include "copies/LogFiles.h"

#include <string>
#include <vector>

namespace skelvane {

// The build identifiers of an executable file: its GNU build-id when it is ELF, else the UUIDs
// of a Mach-O file. Empty when it is no regular file, cannot be read or carries none. Reads only
// the headers; never opens one of the `skipped` files.
std::vector<BuildId> buildIdsOfFile(const std::string& path, const LogFiles& skipped = {});

} // namespace skelvane
