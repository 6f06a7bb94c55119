#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace skelvane::PDFCheck {

// The standard output of a poppler tool (pdfinfo, pdftotext) run on a file; fails the test when
// the tool does not finish within 30 seconds or exits with an error.
std::string tool(const QString& program, const QStringList& arguments);

// One word of a page as pdftotext -bbox finds it, in points from the page's top left.
struct Word {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words of page `page` (1-based) of the PDF, in reading order.
std::vector<Word> words(const QString& pdf, int page);

} // namespace skelvane::PDFCheck
