#include "report/PDFFooterLayout.h"

#include "texts/FixedText.h"

#include <array>

namespace skelvane::PDFFooterLayout {

namespace {

// Helvetica's advance widths (thousandths of the font size) of ASCII 32 to 126, from its font
// metrics; under WinAnsi 39 is the straight quote and 96 the grave accent.
constexpr std::array<int, 95> widths = {
    278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, // ' ' to '/'
    556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, // '0' to '?'
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, // '@' to 'O'
    667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556, // 'P' to '_'
    333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556, // '`' to 'o'
    556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,      // 'p' to '~'
};

bool printable(unsigned char c) {
    return c >= 32 && c <= 126;
}

// A number for a content stream: "C" form, at most two decimals, no exponent.
std::string number(double value) {
    std::string text = fixedText(value, 2);
    // Trailing zeros say nothing; "12.50" is "12.5", "12.00" is "12".
    while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.')) {
        const bool point = text.back() == '.';
        text.pop_back();
        if (point) {
            break;
        }
    }
    return text;
}

std::string textAt(std::string_view text, double x, double y, std::string_view font) {
    return "BT " + std::string(font) + " " + number(fontSize) + " Tf " + number(x) + " " +
           number(y) + " Td (" + pdfText(text) + ") Tj ET\n";
}

} // namespace

std::string pageLabel(int page, int count) {
    return "Page " + std::to_string(page) + " of " + std::to_string(count);
}

double helveticaWidth(std::string_view text, double size) {
    int units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        units += widths[(printable(byte) ? byte : '?') - 32];
    }
    return units * size / 1000;
}

std::string pdfText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
        }
        out += printable(byte) ? c : '?';
    }
    return out;
}

std::string contentStream(std::string_view footer, int page, int count, double left, double bottom,
                          double right, std::string_view fontResource) {
    const std::string label = pageLabel(page, count);
    const double y = bottom + baseline;
    // #6e6e73, the grey of secondary text.
    std::string stream = "q 0.431 0.431 0.451 rg\n";
    stream += textAt(footer, left + sideInset, y, fontResource);
    stream += textAt(label, right - sideInset - helveticaWidth(label, fontSize), y, fontResource);
    return stream + "Q\n";
}

} // namespace skelvane::PDFFooterLayout
