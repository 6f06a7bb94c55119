#include "report/PDFPrinting.h"

#include "settings/UserRegion.h"

#include <filesystem>

namespace skelvane {

PDFPrinting PDFPrinting::standard() {
    PDFPrinting printing;
    // This program's own folder, known before (and without) any Qt application object.
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    printing.printer = (self.parent_path() / "skelvane-pdf-printer").string();
    printing.paper = ReportPaper::forRegion(userRegion());
    return printing;
}

} // namespace skelvane
