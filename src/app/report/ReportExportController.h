#pragma once

#include "model/Instant.h"
#include "report/PDFPrinting.h"
#include "report/ReportExporter.h"
#include "report/ReportPeriod.h"
#include "threads/WorkerThread.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace skelvane {

class AppSettings;
class LogReader;
class LogStore;
class SaveChooser;
struct SaveChoice;

// The interactive way to write a report: a save dialog (out of this process, through the
// chooser) that also asks for the period and whether to write the CSV files, then the report's
// files through the exporter; a failure is explained in an alert, a success announced by
// exportFinished for whoever confirms it; a dialog that fails ends in the same alert. One export at
// a time. Lives on the main thread; the log is read on the views' reader thread (so that quit
// waits for a read held by the disk within its limit, as for any view's) and the files are made
// on a worker, so monitoring and clicks go on.
class ReportExportController final : public QObject {
    Q_OBJECT

public:
    struct Services {
        std::function<Instant()> clock;
        std::function<std::string()> timeZone; // the user's zone, an IANA ID
        PDFPrinting printing;
    };

    ReportExportController(LogReader& reader, AppSettings& settings, SaveChooser& chooser,
                           Services services, QObject* parent = nullptr);
    ~ReportExportController() override;

    // Opens the save dialog, once the log told its first sample, and writes the chosen report
    // when the user confirms. Does nothing while a report is being written or the dialog is
    // asked for or open.
    void exportReport();
    // Writes the last 30 days with the CSV files to `pdf`, without any dialog.
    void exportForDebug(const std::filesystem::path& pdf);

    bool busy() const { return m_busy; }
    // The failure alert while it is shown; else null.
    QMessageBox* alert() const { return m_alert; }

Q_SIGNALS:
    // An export ended: the report was written, or it failed and the alert is shown.
    void exportFinished(bool saved);

private:
    // The dialog, its names proposed for a log whose first sample is `first`.
    void openChooser(std::optional<Instant> first);
    void chosen(const SaveChoice& choice);
    // Reads the period on the reader, then makes the report's files from it (make).
    void write(ReportPeriod period, const std::filesystem::path& pdf, bool csv);
    void make(ReportInput input, ReportSettings settings, const std::filesystem::path& pdf,
              bool csv);
    // Stops the export under way with its printer, and says why in the alert.
    void abandon(const std::string& error);
    void fail(const std::string& error);
    static std::optional<Instant> firstSample(const LogStore& store);

    LogReader& m_reader;
    AppSettings& m_settings;
    SaveChooser& m_chooser;
    Services m_services;
    QPointer<QMessageBox> m_alert;
    bool m_busy = false;
    bool m_asking = false; // the log is asked for the dialog's names
    // The printer started for the export whose document is being made; it lives until it is
    // handed the document or cancelled.
    QPointer<ReportPDFRenderer> m_printer;
    WorkerThread m_worker; // last: joined before what its jobs use goes away
};

} // namespace skelvane
