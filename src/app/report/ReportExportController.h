#pragma once

#include "model/Instant.h"
#include "report/PDFPrinting.h"
#include "report/ReportPeriod.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QWidget;

namespace skelvane {

class AppSettings;
class LogStore;

// The interactive way to write a report: a save dialog that also asks for the period and
// whether to write the CSV files, then the report's files through the exporter; a failure is
// explained in an alert, a success announced by exportFinished for whoever confirms it. One
// export at a time. Main thread only.
class ReportExportController final : public QObject {
    Q_OBJECT

public:
    struct Services {
        std::function<Instant()> clock;
        std::function<std::string()> timeZone; // the user's zone, an IANA ID
        PDFPrinting printing;
    };

    ReportExportController(LogStore& store, AppSettings& settings, Services services,
                           QObject* parent = nullptr);
    ~ReportExportController() override;

    // Opens the save dialog and writes the chosen report when the user confirms. Does nothing
    // while a report is being written or the dialog is open.
    void exportReport();
    // Writes the last 30 days with the CSV files to `pdf`, without any dialog.
    void exportForDebug(const std::filesystem::path& pdf);

    // "Skelvane report 9 Feb 2026 to 10 Mar 2026.pdf" for the period as it stands now.
    QString defaultName(ReportPeriod period) const;

    bool busy() const { return m_busy; }
    // The save dialog while it is open, and the failure alert while it is shown; else null.
    QFileDialog* dialog() const { return m_dialog; }
    QMessageBox* alert() const { return m_alert; }

Q_SIGNALS:
    // An export ended: the report was written, or it failed and the alert is shown.
    void exportFinished(bool saved);

private:
    QWidget* accessoryView(QComboBox*& periods, QCheckBox*& csv);
    void periodChanged(int row);
    void write(ReportPeriod period, const std::filesystem::path& pdf, bool csv);
    void fail(const std::string& error);
    std::optional<Instant> firstSample() const;

    LogStore& m_store;
    AppSettings& m_settings;
    Services m_services;
    QPointer<QFileDialog> m_dialog;
    QPointer<QMessageBox> m_alert;
    bool m_busy = false;
};

} // namespace skelvane
