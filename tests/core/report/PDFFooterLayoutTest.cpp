/*
 * Checks the choice of paper by region and the footer drawn on each PDF page. The footer is a
 * content stream with the title at the left and the page label set against the right margin, which
 * needs the label's width in Helvetica. Text is escaped before it enters the stream.
 */
#include "report/PDFFooterLayout.h"
#include "report/ReportPaper.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(ReportPaperTest, LetterForTheUnitedStatesAndCanadaOnly) {
    const std::pair<std::optional<std::string>, PaperSize> cases[] = {
        {"US", ReportPaper::letter}, {"CA", ReportPaper::letter},     {"GB", ReportPaper::a4},
        {"MX", ReportPaper::a4},     {std::nullopt, ReportPaper::a4},
    };
    for (const auto& [region, paper] : cases) {
        SCOPED_TRACE(region.value_or("none"));
        EXPECT_EQ(ReportPaper::forRegion(region), paper);
    }
}

TEST(PDFFooterLayoutTest, WritesTextThatCannotBreakTheContentStream) {
    // Parentheses delimit a PDF string and a backslash escapes, so all three get a backslash.
    // Other text is replaced byte by byte: the two UTF-8 bytes of é give two question marks.
    EXPECT_EQ(PDFFooterLayout::pdfText("a (b) \\ c"), "a \\(b\\) \\\\ c");
    EXPECT_EQ(PDFFooterLayout::pdfText("caf\xC3\xA9"), "caf??");
    EXPECT_EQ(PDFFooterLayout::pageLabel(12, 104), "Page 12 of 104");
}

TEST(PDFFooterLayoutTest, EndsThePageLabel56PointsFromTheRightWhateverItsWidth) {
    // "Page 1 of 3": P 667, a e g o 556 each, f 278, three spaces 278, two digits 556.
    const double narrow = (667 + 556 * 3 + 278 * 3 + 556 + 556 + 278 + 556) * 7.5 / 1000;
    EXPECT_DOUBLE_EQ(PDFFooterLayout::helveticaWidth("Page 1 of 3", 7.5), narrow);
    const std::string stream = PDFFooterLayout::contentStream("Title (x)", 1, 3, 0, 0, 612, "/F");
    // Each BT resets the text position, so 517.64 counts from the page's left edge and not from
    // the title. q and Q keep the grey fill from reaching other content.
    EXPECT_EQ(stream, "q 0.431 0.431 0.451 rg\n"
                      "BT /F 7.5 Tf 56 34 Td (Title \\(x\\)) Tj ET\n"
                      "BT /F 7.5 Tf 517.64 34 Td (Page 1 of 3) Tj ET\n" // 612 - 56 - 38.36
                      "Q\n");
}

} // namespace
} // namespace skelvane
