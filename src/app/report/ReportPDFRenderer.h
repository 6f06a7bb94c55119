#pragma once

#include "report/PDFPrinting.h"
#include "report/ReportError.h"

#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace skelvane {

// Prints one report document to a PDF at a path and stamps its footer. The web engine runs in
// a child process (the printing program) that ends with the print, so the caller never carries
// its cost. The print goes to a hidden file beside the target, which takes the target's place
// only when stamped: a failed or late print never harms the file that was there, nor another
// export's file.
class ReportPDFRenderer final : public QObject {
    Q_OBJECT

public:
    // Told the outcome: nothing when the stamped PDF is in place, else why not.
    using Completion = std::function<void(std::optional<ReportFailure>)>;

    // Starts printing and returns; the completion runs exactly once, later, from the event loop
    // of this thread, which must keep running until then.
    static void start(const std::string& html, std::string footer, std::filesystem::path target,
                      PDFPrinting printing, Completion completion);

    // Starts the printing program ahead of its document, so that the web engine's start overlaps
    // the making of the document. Exactly one of print() and cancel() must follow, before this
    // thread's event loop runs again.
    static ReportPDFRenderer* prepare(std::string footer, std::filesystem::path target,
                                      PDFPrinting printing, Completion completion);
    // Hands the document to the printer; from here on as start().
    void print(const std::string& html);
    // Stops the printer and removes what it left; the completion never runs.
    void cancel();

private:
    ReportPDFRenderer(std::string footer, std::filesystem::path target, PDFPrinting printing,
                      Completion completion);
    // Where the page is written for the printer.
    QString pagePath() const;
    void launch();
    void didPrint(bool success);
    void checkAndStamp();
    // Delivers the first outcome only, stops the printer and removes the hidden files.
    void finish(std::optional<ReportFailure> failure);

    std::string m_footer;
    std::filesystem::path m_target;
    PDFPrinting m_printing;
    Completion m_completion;
    QTemporaryDir m_pageFolder; // the document for the printer, private to the user
    std::filesystem::path m_printed;
    std::filesystem::path m_stamped;
    QProcess m_process;
    QTimer m_timeout;
    bool m_finished = false;
};

} // namespace skelvane
