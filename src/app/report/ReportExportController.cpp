#include "report/ReportExportController.h"

#include "debug/Log.h"
#include "platform/SaveChooser.h"
#include "report/ReportFiles.h"
#include "report/ReportLeftovers.h"
#include "report/ReportTexts.h"
#include "store/LogStore.h"
#include "texts/FileExtension.h"

#include <QDir>
#include <QMessageBox>

#include <utility>
#include <variant>

namespace skelvane {

namespace {

constexpr ReportPeriod periods[] = {ReportPeriod::last7Days, ReportPeriod::last30Days,
                                    ReportPeriod::last90Days, ReportPeriod::everything};
constexpr const char* pdfExtension = "pdf";

} // namespace

ReportExportController::ReportExportController(LogStore& store, AppSettings& settings,
                                               SaveChooser& chooser, Services services,
                                               QObject* parent)
    : QObject(parent), m_store(store), m_settings(settings), m_chooser(chooser),
      m_services(std::move(services)) {
    connect(&m_chooser, &SaveChooser::chosen, this, &ReportExportController::chosen);
    // A dialog that fails ends the export like a report that fails.
    connect(&m_chooser, &SaveChooser::failed, this,
            [this](const QString& cause) { fail(cause.toStdString()); });
}

ReportExportController::~ReportExportController() {
    if (m_printer) {
        m_printer->cancel(); // still waiting for a document that will never come
    }
    delete m_alert;
}

void ReportExportController::exportReport() {
    if (m_busy || m_asking || m_chooser.isOpen()) {
        return;
    }
    // The names need the log's first sample: read on the worker, so that a stalled disk holds
    // up the dialog and never the program.
    m_asking = true;
    m_worker.run([&store = m_store] { return firstSample(store); },
                 [this](std::optional<Instant> first) {
                     m_asking = false;
                     openChooser(first);
                 });
}

void ReportExportController::openChooser(std::optional<Instant> first) {
    SaveRequest request;
    request.title = QString::fromUtf8(ReportTexts::dialogTitle);
    request.acceptLabel = QString::fromUtf8(ReportTexts::exportButton);
    request.folder = QDir::homePath();
    request.filterName = QStringLiteral("PDF");
    request.suffix = QString::fromUtf8(pdfExtension);
    request.choiceLabel = QString::fromUtf8(ReportTexts::periodLabel);
    // Each period proposes "Skelvane report 9 Feb 2026 to 10 Mar 2026.pdf" as it stands now:
    // one reading of the clock, the zone and the log serves all four names.
    const Instant now = m_services.clock();
    const std::string zone = m_services.timeZone();
    for (const ReportPeriod period : periods) {
        request.choices.append(
            QString::fromUtf8(title(period).data(), qsizetype(title(period).size())));
        request.names.append(QString::fromStdString(
            ReportExporter::title(span(period, now, first, zone), zone) + ".pdf"));
    }
    request.selected = int(ReportPeriod::last30Days);
    request.checkLabel = QString::fromUtf8(ReportTexts::alsoCSV);
    request.checked = true;
    m_chooser.open(request);
}

void ReportExportController::chosen(const SaveChoice& choice) {
    const ReportPeriod period = choice.selected >= 0 && choice.selected < 4
                                    ? periods[choice.selected]
                                    : ReportPeriod::last30Days;
    // The portal's dialog takes any name; a report is a PDF whatever the name typed.
    write(period, withExtension(choice.path.toStdString(), pdfExtension), choice.checked);
}

std::optional<Instant> ReportExportController::firstSample(const LogStore& store) {
    try {
        return store.firstSampleTime();
    } catch (const std::exception&) {
        return std::nullopt; // the name is only a proposal
    }
}

void ReportExportController::exportForDebug(const std::filesystem::path& pdf) {
    write(ReportPeriod::last30Days, pdf, true);
}

void ReportExportController::write(ReportPeriod period, const std::filesystem::path& pdf,
                                   bool csv) {
    m_busy = true;
    const Instant now = m_services.clock();
    const std::string zone = m_services.timeZone();
    // The printer starts first: its start costs about as long as reading and building the model.
    m_printer = ReportExporter::preparePDF(
        pdf, m_services.printing,
        [self = QPointer(this), pdf, csv](std::optional<ReportFailure> failure) {
            if (!self) {
                return;
            }
            self->m_busy = false;
            if (failure) {
                self->fail(failure->what());
                return;
            }
            Log::debug([&] {
                return "report written: " + pdf.string() + (csv ? " and its CSV files" : "");
            });
            Q_EMIT self->exportFinished(true);
        });
    ReportSettings settings = ReportExporter::currentSettings(m_settings, zone);
    // Written on the worker, put in place with the PDF by the printer: a report's files replace
    // the earlier ones all together or not at all.
    auto csvFiles = csv ? std::make_shared<ReportFiles>() : nullptr;
    // What fails on the worker comes back as its text.
    using Prepared = std::variant<ReportExporter::PrintDocument, std::string>;
    // A long log takes seconds to read and lay out: on the worker, while monitoring goes on.
    // The store's reads have a connection of their own: they hold up none of the engine's writes.
    m_worker.run(
        [&store = m_store, period, now, zone, settings = std::move(settings), pdf,
         csvFiles]() -> Prepared {
            try {
                // The prepared printer's folder is held already, so this leaves it alone.
                ReportLeftovers::remove(pdf.parent_path());
                const TimeSpan chosen = span(period, now, firstSample(store), zone);
                const ReportModel model = ReportExporter::model(store, chosen, settings, now);
                if (csvFiles) {
                    const auto [incidents, hourly] = ReportExporter::csvURLs(pdf);
                    ReportExporter::writeCSVs(model, incidents, hourly, *csvFiles);
                }
                return ReportExporter::printDocument(model);
            } catch (const std::exception& error) {
                return LogStoreError::inWords(error);
            }
        },
        [this, csvFiles](Prepared prepared) {
            ReportPDFRenderer* printer = std::exchange(m_printer, nullptr);
            if (!printer) {
                return; // gone with the application
            }
            if (auto* error = std::get_if<std::string>(&prepared)) {
                printer->cancel();
                m_busy = false;
                fail(*error);
                return;
            }
            ReportExporter::printPDF(
                *printer, std::get<ReportExporter::PrintDocument>(std::move(prepared)), csvFiles);
        });
}

void ReportExportController::fail(const std::string& error) {
    Log::debug([&] { return "report failed: " + error; });
    auto* alert = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(ReportTexts::notSaved),
                                  QString::fromUtf8(ReportTexts::notSaved), QMessageBox::Ok);
    alert->setInformativeText(QString::fromStdString(error));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    m_alert = alert;
    alert->setModal(true);
    alert->show();
    Q_EMIT exportFinished(false);
}

} // namespace skelvane
