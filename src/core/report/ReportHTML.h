#pragma once

#include "report/OfcomFigures.h"
#include "report/ReportModel.h"
#include "report/ReportSettings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The report as one self-contained HTML document that prints well: a style sheet, a header naming
// the period, the sections from the summary to the methodology, the daily and speed charts as
// inline SVG and, when the model carries the regulator's figures, the UK appendix. Pure: every
// function reads only its arguments. Every variable text goes through e(); sections that take a
// zone get the model's `settings.timeZone`.
namespace skelvane::ReportHTML {

using Rows = std::vector<std::vector<std::string>>;

// The fonts of the page and of its charts, first choice first. Liberation Sans is the one the
// tables' widths are estimated for and the one a Linux printer has; the names are quoted with
// single quotes so that the list fits in a style sheet and in an SVG attribute alike.
inline constexpr std::string_view fontFamilies =
    "-apple-system,'Helvetica Neue','Liberation Sans',sans-serif";

// The whole document.
std::string render(const ReportModel& model);

// The text with & < > " ' replaced by entities, one code point at a time, so that a mark that
// combines with one of them never hides it.
std::string e(std::string_view text);
// A number for an SVG attribute or a column width: rounded to one decimal (halves away from zero),
// with no point when whole ("14", "12.3").
std::string f(double value);
// "", "A", "A and B", "A, B and C".
std::string list(const std::vector<std::string>& texts);

// One table. Without `header` no head row is written and every row's first cell is a row header.
// `widths` are percentages for a fixed layout; `part` is an extra class name.
std::string table(const std::optional<std::vector<std::string>>& headings, const Rows& rows,
                  bool header, bool wide, const std::optional<std::vector<double>>& widths = {},
                  std::optional<std::string_view> part = {});
// Column widths in percent (summing to 100) estimated from the texts, for a table cut in pieces.
std::vector<double> columnWidths(const std::vector<std::string>& headings, const Rows& rows,
                                 bool wide);
// The estimated width of a text, in average characters.
double width(std::string_view text);
// The width of the text's widest word (split at U+0020 and U+000A only).
double longestWord(std::string_view text);
// Shares out `budget` between the low and high widths of the columns; absent when even the low
// widths do not fit.
std::optional<std::vector<double>> fill(const std::vector<double>& low,
                                        const std::vector<double>& high, double budget);
// A table in blocks that each stay on one page: up to 8 rows in one block with `lead` and `after`;
// longer tables as a head block of 3 rows, the middle rows in one table that may break between
// any two rows, and a tail block of 2 rows with `after`, sharing fixed column widths.
std::string keptTable(std::string_view lead, const std::vector<std::string>& headings,
                      const Rows& rows, bool wide, std::string_view after);

// Sections, in the document's order.
std::string summary(const ReportModel& model);
std::string dailyChart(const ReportModel& model); // empty with fewer than 2 days
std::string coverage(const ReportModel& model, std::string_view zone);
std::string overnightSentence(const ReportModel::OvernightSleep& sleep); // plain text
std::string network(const ReportModel& model);
std::string incidents(const ReportModel& model, std::string_view zone);
std::string days(const ReportModel& model, std::string_view zone);
std::string degradation(const ReportModel& model);
std::string speedTests(const ReportModel& model, std::string_view zone);
std::string speedChart(const ReportModel& model); // empty with fewer than 2 downloads
std::string methodology(const ReportModel& model);
std::string sustainedLossRule(const ReportSettings& settings); // plain text
std::string overnightSleepRule();                              // plain text
std::string ukAppendix(const ReportModel& model, const OfcomFigures& figures);

// The date cell of an instant: with the year only when the period spans two years, and no-break
// spaces before the last comma so that a cell wraps only between the date and the time.
std::string dateCell(Instant instant, const TimeSpan& period, std::string_view zone);
// Every space before the text's last comma made a no-break space.
std::string noBreakDate(std::string_view text);

} // namespace skelvane::ReportHTML
