#pragma once

#include "model/Instant.h"
#include "model/TimeSpan.h"
#include "report/ReportInput.h"
#include "report/ReportModel.h"
#include "report/ReportSettings.h"

#include <string>

namespace skelvane {

class AppSettings;
class LogStore;

// The report pipeline's reading end, shared by every way of asking for a report: a snapshot of
// the settings and everything the log holds for a period, turned into the report's model. Every
// call reads the settings and the log afresh.
namespace ReportExporter {

// The settings as they stand now, for a report reckoned in `timeZone` (an IANA ID).
ReportSettings currentSettings(AppSettings& settings, std::string timeZone);

// The log's records of the period: the context in force at its start ahead of the period's own,
// and the events from a minute before it, so that a gap at its very start finds its cause.
// Throws LogStoreError from the first read that fails.
ReportInput input(const LogStore& store, const TimeSpan& period, Instant now);

// The model of the period (see `input`). Throws LogStoreError from the first read that fails.
ReportModel model(const LogStore& store, const TimeSpan& period, const ReportSettings& settings,
                  Instant now);

} // namespace ReportExporter

} // namespace skelvane
