#pragma once

#include "copies/BuildId.h"

#include <string>
#include <vector>

namespace skelvane {

// One copy of the program on this computer.
struct AppCopy {
    std::string path;           // the executable's path, symbolic links resolved
    std::vector<BuildId> uuids; // its build identifiers; empty when none could be read

    bool operator==(const AppCopy&) const = default;
};

} // namespace skelvane
