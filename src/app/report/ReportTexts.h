/*
 * Holds the fixed English wording of the report export dialog and of its outcome, as inline
 * compile-time constants that several sources can include and still share one definition.
 */
#pragma once

namespace skelvane::ReportTexts {

// The export dialog.
inline constexpr const char* dialogTitle = "Export Report";
inline constexpr const char* exportButton = "Export";
inline constexpr const char* periodLabel = "Period:";
inline constexpr const char* alsoCSV =
    "Also save the incidents and hourly measurements as CSV files";

// The outcome.
inline constexpr const char* saved = "Report saved";
inline constexpr const char* savedSymbol = "doc.richtext";
inline constexpr const char* notSaved = "The report could not be saved";

} // namespace skelvane::ReportTexts
