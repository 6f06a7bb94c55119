#pragma once

#include <optional>
#include <string>

namespace skelvane {

// A page size in PDF points (1/72 inch).
struct PaperSize {
    double width = 0;
    double height = 0;

    bool operator==(const PaperSize&) const = default;
};

// The printed report's paper and margins.
namespace ReportPaper {

inline constexpr PaperSize a4{595.28, 841.89};
inline constexpr PaperSize letter{612, 792};

// Margins in points; the bottom one leaves room for the page footer.
inline constexpr double topMargin = 56;
inline constexpr double bottomMargin = 68;
inline constexpr double sideMargin = 56;

// US Letter for the United States and Canada, A4 for every other region and for none.
PaperSize forRegion(const std::optional<std::string>& region);

} // namespace ReportPaper

} // namespace skelvane
