#pragma once

#include "report/PDFPrinting.h"
#include "report/ReportError.h"
#include "threads/WorkerThread.h"

#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace skelvane {

class ReportFiles;

// Prints one report document to a PDF at a path and stamps its footer. The web engine runs in
// a child process (the printing program) that ends with the print, so the caller never carries
// its cost. The print goes to a private folder; the stamped document takes the target's place
// only when written whole and read back, together with its companions (the report's other
// files, already written): a failed or late print never harms the files that were there, nor
// another export's file.
class ReportPDFRenderer final : public QObject {
    Q_OBJECT

public:
    // Told the outcome: nothing when the stamped PDF is in place, else why not.
    using Completion = std::function<void(std::optional<ReportFailure>)>;

    // Starts printing and returns; the completion runs exactly once, later, from the event loop
    // of this thread, which must keep running until then.
    static void start(const std::string& html, std::string footer, std::filesystem::path target,
                      PDFPrinting printing, Completion completion,
                      std::shared_ptr<ReportFiles> companions = nullptr);

    // Starts the printing program ahead of its document, so that the web engine's start overlaps
    // the making of the document. print() or cancel() must follow (cancel() may also come after
    // print()), from this thread; until then the renderer stays, its limits have not started,
    // and whatever the printer does (even failing) is told only after print().
    static ReportPDFRenderer* prepare(std::filesystem::path target, PDFPrinting printing,
                                      Completion completion);
    // Hands the document, its footer and its companions to the printer; from here on as start().
    void print(const std::string& html, std::string footer,
               std::shared_ptr<ReportFiles> companions = nullptr);
    // Stops the printer and removes what it left; the completion never runs, and no file of the
    // report is put in place once this returns, also when the stamped PDF was on its way.
    void cancel();

    ~ReportPDFRenderer() override;

private:
    ReportPDFRenderer(std::filesystem::path target, PDFPrinting printing, Completion completion);
    // Where the page is written for the printer.
    QString pagePath() const;
    void launch();
    // Runs `step` now if the printer has its page, else once print() hands it over.
    void afterHandOver(std::function<void()> step);
    void didPrint(int code, QProcess::ExitStatus status);
    void checkAndStamp();
    // Delivers the first outcome only, stops the printer and removes its printed file.
    void finish(std::optional<ReportFailure> failure);

    std::string m_footer;
    std::filesystem::path m_target;
    PDFPrinting m_printing;
    Completion m_completion;
    QTemporaryDir m_pageFolder;           // the document for the printer, private to the user
    int m_pageLock = -1;                  // holds the page folder against another export's clean-up
    std::string m_pageError;              // why it could not be held
    std::filesystem::path m_printed;      // in the page's folder: never beside the user's files
    std::shared_ptr<ReportFiles> m_files; // the companions, then the stamped PDF
    QProcess m_process;
    QTimer m_timeout;                // the whole print, following the document's size
    QTimer m_idle;                   // the printer's silence
    bool m_handedOver = false;       // print() was called
    std::function<void()> m_waiting; // what the printer did before that
    bool m_finished = false;
    WorkerThread m_worker; // last: joined before the printed file's folder goes
};

} // namespace skelvane
