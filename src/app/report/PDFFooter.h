#pragma once

#include "report/ReportPaper.h"

#include <filesystem>
#include <string>

namespace skelvane {

// Stamps the printed report: every page gets the exact paper size and the footer line
// (PDFFooterLayout), and the document its title and the creator "Skelvane". Text stays text.
namespace PDFFooter {

// Reads the PDF at `printed` and writes the stamped document to `stamped` (replacing a file
// there). Throws ReportFailure: notWritten when `printed` is no readable PDF or has no pages,
// an error of the system when `stamped` cannot be written. A page that cannot be read is left
// out; the others keep their numbers ("Page 4 of 5" stays so without page 3).
void stamp(const std::filesystem::path& printed, const std::filesystem::path& stamped,
           const std::string& footer, const std::string& title, PaperSize paper);

} // namespace PDFFooter

} // namespace skelvane
