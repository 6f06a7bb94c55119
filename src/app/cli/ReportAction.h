#pragma once

#include "cli/CommandOutput.h"
#include "model/Instant.h"

#include <string>

namespace skelvane {

// --report: writes the report of a period as a PDF, or as the incidents and hourly CSV files.
int writeReport(CommandOutput& output, const std::string& from, const std::string& to,
                const std::string& path, Instant now);

} // namespace skelvane
