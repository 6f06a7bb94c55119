#pragma once

#include "report/ReportPaper.h"

#include <filesystem>
#include <string>

namespace skelvane {

// Stamps the printed report: every page gets the exact paper size and the footer line
// (PDFFooterLayout), and the document its title and the creator "Skelvane". Text stays text.
namespace PDFFooter {

// The stamped document, in memory, and how many pages it has.
struct Stamped {
    std::string bytes;
    int pages = 0;
};

// Reads the PDF at `printed` and returns the stamped document. Throws ReportFailure:
// notWritten when `printed` is no readable PDF or has no pages. A page that cannot be read is
// left out; the others keep their numbers ("Page 4 of 5" stays so without page 3).
Stamped stamp(const std::filesystem::path& printed, const std::string& footer,
              const std::string& title, PaperSize paper);

// The pages of the PDF at `path`. Throws ReportFailure(notWritten) when the file is no PDF.
int pageCount(const std::filesystem::path& path);

} // namespace PDFFooter

} // namespace skelvane
