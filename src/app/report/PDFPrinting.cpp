#include "report/PDFPrinting.h"

#include "settings/UserRegion.h"

#include <QCoreApplication>

namespace skelvane {

PDFPrinting PDFPrinting::standard() {
    PDFPrinting printing;
    printing.printer =
        QCoreApplication::applicationDirPath().toStdString() + "/skelvane-pdf-printer";
    printing.paper = ReportPaper::forRegion(userRegion());
    return printing;
}

} // namespace skelvane
