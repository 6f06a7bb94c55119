#pragma once

#include <string>
#include <string_view>

namespace skelvane {

// The footer line of every report page: the report title at the left, "Page i of n" at the
// right, in grey 7.5-point Helvetica (one of the PDF standard fonts, so the text stays text
// without embedding a font), on a baseline 34 points above the page's bottom edge.
namespace PDFFooterLayout {

inline constexpr double fontSize = 7.5;
inline constexpr double baseline = 34; // above the bottom edge
inline constexpr double sideInset = 56;

// "Page 2 of 5".
std::string pageLabel(int page, int count);

// The typographic width in points of the text set in Helvetica at `size`; a byte outside
// printable ASCII counts as a question mark, as `pdfText` writes it.
double helveticaWidth(std::string_view text, double size);

// The text as the characters of a PDF string for a WinAnsi font: parentheses and backslashes
// escaped, and anything outside printable ASCII written as "?".
std::string pdfText(std::string_view text);

// The page's footer as PDF content operators, for a page whose media box runs from (left,
// bottom) to (right, ...), with `fontResource` the name ("/F1") of Helvetica in the page's
// resources. It assumes the untransformed graphics state of a page's start.
std::string contentStream(std::string_view footer, int page, int count, double left, double bottom,
                          double right, std::string_view fontResource);

} // namespace PDFFooterLayout

} // namespace skelvane
