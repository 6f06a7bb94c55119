#pragma once

#include "cli/CommandOutput.h"
#include "debug/AppEnvironment.h"
#include "model/Instant.h"
#include "report/PDFPrinting.h"

#include <string>

namespace skelvane {

class AppSettings;

// --report: writes the report of a period as a PDF (printed as `printing` says), or as the
// incidents and hourly CSV files. Reads the log at SKELVANE_DB in a debug run, else the real
// log, without disturbing a running tray program. Status 0 when written, 1 otherwise.
int writeReport(CommandOutput& output, AppSettings& settings, const AppEnvironment& environment,
                const PDFPrinting& printing, const std::string& from, const std::string& to,
                const std::string& path, Instant now);

} // namespace skelvane
