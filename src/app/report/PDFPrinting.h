#pragma once

#include "report/ReportPaper.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace skelvane {

// How a report is printed to PDF: by which program, on which paper, within which limits.
struct PDFPrinting {
    // The program that prints an HTML file to a PDF (skelvane-pdf-printer's arguments).
    std::string printer;
    PaperSize paper = ReportPaper::a4;
    // The printer says it is at work (a line on its output) at least every few seconds; one
    // silent for this long has hung, and is stopped.
    std::chrono::milliseconds idleLimit{30'000};
    // Loading and printing together may take this long, plus `perMegabyte` for each megabyte of
    // the document, as a longer report takes longer to print; a print that takes longer is
    // stopped and fails.
    std::chrono::milliseconds timeout{30'000};
    std::chrono::milliseconds perMegabyte{60'000};
    // A printed file above this size is removed as too large (one byte under 50 MiB).
    std::int64_t largestFile = 52'428'799;

    // skelvane-pdf-printer beside this program, on the paper of the user's region.
    static PDFPrinting standard();
};

} // namespace skelvane
