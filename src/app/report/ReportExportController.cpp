#include "report/ReportExportController.h"

#include "debug/Log.h"
#include "panel/ToastController.h"
#include "report/ReportExporter.h"
#include "report/ReportTexts.h"
#include "store/LogStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace skelvane {

namespace {

constexpr ReportPeriod periods[] = {ReportPeriod::last7Days, ReportPeriod::last30Days,
                                    ReportPeriod::last90Days, ReportPeriod::everything};

} // namespace

ReportExportController::ReportExportController(LogStore& store, AppSettings& settings,
                                               ToastController& toast, Services services,
                                               QObject* parent)
    : QObject(parent), m_store(store), m_settings(settings), m_toast(toast),
      m_services(std::move(services)) {}

ReportExportController::~ReportExportController() {
    delete m_dialog;
    delete m_alert;
}

void ReportExportController::exportReport() {
    if (m_busy) {
        return;
    }
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    // Qt's own dialog, not the desktop's: only it can hold the period and CSV choices.
    auto* dialog =
        new QFileDialog(nullptr, QString::fromUtf8(ReportTexts::dialogTitle), QDir::homePath());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->setLabelText(QFileDialog::Accept, QString::fromUtf8(ReportTexts::exportButton));
    QComboBox* periodBox = nullptr;
    QCheckBox* csvBox = nullptr;
    QWidget* accessory = accessoryView(periodBox, csvBox);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
    }
    dialog->selectFile(defaultName(ReportPeriod::last30Days));
    connect(periodBox, &QComboBox::currentIndexChanged, this,
            &ReportExportController::periodChanged);
    connect(dialog, &QFileDialog::accepted, this, [this, dialog, periodBox, csvBox] {
        const QStringList files = dialog->selectedFiles();
        if (files.isEmpty()) {
            return;
        }
        const int row = periodBox->currentIndex();
        const ReportPeriod period = row >= 0 && row < 4 ? periods[row] : ReportPeriod::last30Days;
        write(period, files.front().toStdString(), csvBox->isChecked());
    });
    // Closed is gone for us, though Qt deletes it a moment later.
    connect(dialog, &QDialog::finished, this, [this] { m_dialog.clear(); });
    m_dialog = dialog;
    dialog->setModal(true);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

QWidget* ReportExportController::accessoryView(QComboBox*& periodBox, QCheckBox*& csvBox) {
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new QLabel(QString::fromUtf8(ReportTexts::periodLabel)));
    periodBox = new QComboBox;
    periodBox->setObjectName(QStringLiteral("period"));
    for (const ReportPeriod period : periods) {
        periodBox->addItem(
            QString::fromUtf8(title(period).data(), qsizetype(title(period).size())));
    }
    periodBox->setCurrentIndex(int(ReportPeriod::last30Days));
    row->addWidget(periodBox);
    row->addStretch();
    column->addLayout(row);
    csvBox = new QCheckBox(QString::fromUtf8(ReportTexts::alsoCSV));
    csvBox->setObjectName(QStringLiteral("csv"));
    csvBox->setChecked(true);
    column->addWidget(csvBox, 0, Qt::AlignLeft);
    return view;
}

void ReportExportController::periodChanged(int row) {
    // Replaces whatever name the user typed, as the period is part of the name.
    if (m_dialog && row >= 0 && row < 4) {
        m_dialog->selectFile(defaultName(periods[row]));
    }
}

QString ReportExportController::defaultName(ReportPeriod period) const {
    const std::string zone = m_services.timeZone();
    const TimeSpan chosen = span(period, m_services.clock(), firstSample(), zone);
    return QString::fromStdString(ReportExporter::title(chosen, zone) + ".pdf");
}

std::optional<Instant> ReportExportController::firstSample() const {
    try {
        return m_store.firstSampleTime();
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
    const TimeSpan chosen = span(period, now, firstSample(), zone);
    // The printer starts first: its start costs about as long as reading and building the model.
    ReportPDFRenderer* renderer = ReportExporter::preparePDF(
        chosen, zone, pdf, m_services.printing,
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
            self->m_toast.show(QString::fromUtf8(ReportTexts::saved), ReportTexts::savedSymbol,
                               self->m_services.anchor());
            Q_EMIT self->exportFinished(true);
        });
    try {
        const ReportModel model = ReportExporter::model(
            m_store, chosen, ReportExporter::currentSettings(m_settings, zone), now);
        if (csv) {
            const auto [incidents, hourly] = ReportExporter::csvURLs(pdf);
            ReportExporter::writeCSVs(model, incidents, hourly);
        }
        ReportExporter::printPDF(*renderer, model);
    } catch (const std::exception& error) {
        renderer->cancel();
        m_busy = false;
        fail(error.what());
    }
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
