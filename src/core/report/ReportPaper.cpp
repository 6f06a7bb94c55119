/*
 * Region codes are matched exactly, so "us" or no region gives A4.
 */
#include "report/ReportPaper.h"

namespace skelvane::ReportPaper {

PaperSize forRegion(const std::optional<std::string>& region) {
    if (region == "US" || region == "CA") {
        return letter;
    }
    return a4;
}

} // namespace skelvane::ReportPaper
