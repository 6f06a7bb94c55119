#pragma once

#include "report/ReportModel.h"

#include <string>
#include <string_view>
#include <vector>

// The report's two CSV files (RFC 4180: CR LF after every line, the last included; no byte-order
// mark). Instants are RFC 3339 date-times in the report's zone, to the whole second. Computes no
// figures; reads only the model.
namespace skelvane::CSVWriter {

// One line per incident row: start, end, duration, type, fault, how it ended, report, note.
std::string incidents(const ReportModel& model);
// One line per clock hour: cycle counts by category, latency, loss and special cycle counts.
std::string hourly(const ReportModel& model);

// A user's text made safe for spreadsheets: a value starting with = + - @, a tab or a carriage
// return gets a leading apostrophe so that it is never read as a formula.
std::string text(std::string_view value);
// The value in double quotes (inner quotes doubled) when it holds a comma, a double quote, a CR
// or an LF; else unchanged.
std::string field(std::string_view value);
// The records as a file text.
std::string encode(const std::vector<std::vector<std::string>>& records);

} // namespace skelvane::CSVWriter
