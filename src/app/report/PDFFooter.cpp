/*
 * Edits an already printed PDF through qpdf: stamp() opens it, has stampPage() set the size and
 * add the footer page by page, fills in the document information and writes the result to memory,
 * leaving the file on disk unchanged. qpdf reads objects when they are first needed, so a damaged
 * page may come to light only in the loop, where it costs that page alone. A failure to open is
 * reported as notWritten, one while writing by its own text.
 */
#include "report/PDFFooter.h"

#include "report/PDFFooterLayout.h"
#include "report/ReportError.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <vector>

namespace skelvane::PDFFooter {

namespace {

// The footer's font in each page's resources; a name the printer never uses for its own.
constexpr const char* fontName = "/SkelvaneFooter";

// Helvetica is one of the standard PDF fonts, so no font file is embedded. The encoding fixes
// which byte shows which character, and the footer's text must match it.
QPDFObjectHandle footerFont() {
    auto font = QPDFObjectHandle::newDictionary();
    font.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    font.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
    font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/Helvetica"));
    font.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    return font;
}

QPDFObjectHandle box(PaperSize paper) {
    return QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
        QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(0),
        QPDFObjectHandle::newReal(paper.width, 2), QPDFObjectHandle::newReal(paper.height, 2)});
}

// Adds the footer of page `number` of `count` to the page.
void stampPage(QPDF& pdf, QPDFPageObjectHelper& page, QPDFObjectHandle font, int number, int count,
               const std::string& footer, PaperSize paper) {
    QPDFObjectHandle dictionary = page.getObjectHandle();
    dictionary.replaceKey("/MediaBox", box(paper));
    // A crop box left here would go on limiting what viewers show, whatever the new media box.
    dictionary.removeKey("/CropBox");

    // True asks qpdf for a copy of resources shared with other pages, so the changes below stay on
    // this page.
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        dictionary.replaceKey("/Resources", resources);
    }
    QPDFObjectHandle fonts = resources.getKey("/Font");
    if (!fonts.isDictionary()) {
        fonts = QPDFObjectHandle::newDictionary();
    } else if (fonts.isIndirect()) {
        fonts = fonts.shallowCopy(); // shared with other pages: change only this one's
    }
    fonts.replaceKey(fontName, font);
    resources.replaceKey("/Font", fonts);

    // The printer's content ends in a transformed graphics state: save it before and restore
    // it after, so that the footer is drawn in the page's own coordinates.
    page.addPageContents(pdf.newStream("q\n"), true);
    page.addPageContents(
        pdf.newStream("Q\n" + PDFFooterLayout::contentStream(footer, number, count, 0, 0,
                                                             paper.width, fontName)),
        false);
}

} // namespace

Stamped stamp(const std::filesystem::path& printed, const std::string& footer,
              const std::string& title, PaperSize paper) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    std::vector<QPDFPageObjectHelper> pages;
    QPDFPageDocumentHelper document(pdf);
    try {
        pdf.processFile(printed.c_str());
        pages = document.getAllPages();
    } catch (const std::exception&) {
        throw ReportFailure(ReportError::notWritten);
    }
    if (pages.empty()) {
        throw ReportFailure(ReportError::notWritten);
    }
    const int count = static_cast<int>(pages.size());
    // One indirect object, so the pages refer to the same font instead of each carrying a copy.
    const QPDFObjectHandle font = pdf.makeIndirectObject(footerFont());
    for (int index = 0; index < count; ++index) {
        try {
            stampPage(pdf, pages[index], font, index + 1, count, footer, paper);
        } catch (const std::exception&) {
            // `pages` does not shrink with the document, so the index stays right: with page 3 of
            // 5 removed, the loop goes on to page 4 and the result counts 4 pages.
            document.removePage(pages[index]);
        }
    }
    try {
        QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
        // A missing key reads as null, so this also covers a file without document information.
        if (!info.isDictionary()) {
            info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            pdf.getTrailer().replaceKey("/Info", info);
        }
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
        info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString("Skelvane"));
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        const auto buffer = writer.getBufferSharedPointer();
        // The bytes are copied out while the writer's buffer is alive, and the pages are counted
        // again because the loop may have removed some.
        return {std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()),
                static_cast<int>(document.getAllPages().size())};
    } catch (const std::exception& error) {
        throw ReportFailure(std::string(error.what()));
    }
}

// A document with no pages gives 0 here, where stamp() throws.
int pageCount(const std::filesystem::path& path) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    try {
        pdf.processFile(path.c_str());
        return static_cast<int>(QPDFPageDocumentHelper(pdf).getAllPages().size());
    } catch (const std::exception&) {
        throw ReportFailure(ReportError::notWritten);
    }
}

} // namespace skelvane::PDFFooter
