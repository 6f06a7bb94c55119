#pragma once

#include <string>
#include <string_view>

namespace skelvane {

// The plan's minimum download as the settings field shows and takes it.
namespace MinimumDownload {

// The stored minimum as the field shows it: the speed text's number ("150", "36.5"), or the
// empty text when no minimum is set (0 or less), so that the placeholder shows.
std::string text(double storedMbps);

// What an edit of the field stores: a decimal comma is read as a point and spaces and tabs
// around it are ignored; only a finite number of 0 or more is taken. Anything else (no number,
// a negative one, "inf", "nan", or one too large to hold, such as 1e999) stores 0.
double parse(std::string_view typed);

} // namespace MinimumDownload

} // namespace skelvane
