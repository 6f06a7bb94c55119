#pragma once

#include "model/Fault.h"
#include "model/IncidentEnd.h"
#include "model/Instant.h"
#include "report/ReportModel.h"

#include <optional>
#include <string>
#include <string_view>

// The report's small text makers: lengths of time, percentages, round trips, speeds, dates in the
// report's zone (locale "en_GB") and the fixed names of fault sides, incident ends and gap reasons.
// Decimals are written with a point and no grouping, whatever the process locale.
namespace skelvane::ReportFormat {

// "45 s", "1 min", "1 h 5 min", "1 d 4 h": rounded to whole seconds (halves away from zero), then
// the smaller unit dropped. Zero and negative values stay in seconds.
std::string duration(double seconds);
// A fraction as a percentage with one decimal: "99.2%".
std::string percent(double fraction);
// "not measured" when absent; one decimal below 10 ("8.4 ms"), none from 10 on ("152 ms").
std::string milliseconds(std::optional<double> ms);
// "not measured" when absent; one decimal below 10 ("7.5 Mbps"), none from 10 on ("512 Mbps").
std::string mbps(std::optional<double> value);

// Dates in the IANA zone `zone` (an unknown zone gives GMT), locale "en_GB".
// "Mon 6 Jul 2026, 14:05:09"
std::string dateTime(Instant instant, std::string_view zone);
// "Mon 6 Jul 2026, 14:05:09" with the year, "Mon 6 Jul, 14:05:09" without.
std::string shortDateTime(Instant instant, std::string_view zone, bool withYear);
// "14:05:09"
std::string time(Instant instant, std::string_view zone);
// "Mon 6 Jul 2026"
std::string day(Instant instant, std::string_view zone);
// The instant with a Unicode (UTS #35) date pattern; every date text of the report comes from here.
std::string formatted(Instant instant, std::string_view pattern, std::string_view zone);

std::string faultName(Fault fault);
std::string shortFaultName(Fault fault);
// How an incident ended; an open incident is "Still going when the report was made" whatever the
// reason.
std::string endName(std::optional<IncidentEnd> reason, bool open);
std::string gapName(ReportModel::GapReason reason);

// The longest note the printed report shows, in grapheme clusters: about a third of a page.
inline constexpr std::size_t longestShownNote = 1000;
// A note as the printed report shows it: whole up to `longestShownNote`, else cut there and
// marked as cut, saying that the incidents CSV file holds it whole (as it does).
std::string shownNote(const std::string& note);

} // namespace skelvane::ReportFormat
