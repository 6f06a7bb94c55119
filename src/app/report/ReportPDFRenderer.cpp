#include "report/ReportPDFRenderer.h"

#include "debug/Log.h"
#include "report/PDFFooter.h"

#include <QCoreApplication>
#include <QFile>
#include <QUuid>

#include <system_error>

namespace skelvane {

namespace {

// The document's title in the PDF's information.
constexpr const char* documentTitle = "Internet connection report";

// A name beside the target that no one else picks: "." + a new UUID + ".pdf".
std::filesystem::path hiddenBeside(const std::filesystem::path& target) {
    const std::string uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    return target.parent_path() / ("." + uuid + ".pdf");
}

QString number(double value) {
    return QString::number(value, 'f', 2);
}

} // namespace

void ReportPDFRenderer::start(const std::string& html, std::string footer,
                              std::filesystem::path target, PDFPrinting printing,
                              Completion completion) {
    prepare(std::move(footer), std::move(target), std::move(printing), std::move(completion))
        ->print(html);
}

ReportPDFRenderer* ReportPDFRenderer::prepare(std::string footer, std::filesystem::path target,
                                              PDFPrinting printing, Completion completion) {
    // Owned by the application, so that a print still running at quit is stopped.
    auto* renderer = new ReportPDFRenderer(std::move(footer), std::move(target),
                                           std::move(printing), std::move(completion));
    renderer->setParent(QCoreApplication::instance());
    renderer->launch();
    return renderer;
}

ReportPDFRenderer::ReportPDFRenderer(std::string footer, std::filesystem::path target,
                                     PDFPrinting printing, Completion completion)
    : m_footer(std::move(footer)), m_target(std::move(target)), m_printing(std::move(printing)),
      m_completion(std::move(completion)), m_printed(hiddenBeside(m_target)),
      m_stamped(hiddenBeside(m_target)) {}

QString ReportPDFRenderer::pagePath() const {
    return m_pageFolder.filePath(QStringLiteral("report.html"));
}

void ReportPDFRenderer::launch() {
    m_process.setStandardOutputFile(QProcess::nullDevice());
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            Log::debug([&] {
                return "report: the PDF printer did not start: " +
                       m_process.errorString().toStdString();
            });
            didPrint(false);
        }
    });
    connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        didPrint(status == QProcess::NormalExit && code == 0);
    });
    // The printer reads the page once its standard input ends (see print()).
    m_process.start(QString::fromStdString(m_printing.printer),
                    {pagePath(), QString::fromStdString(m_printed.string()),
                     number(m_printing.paper.width), number(m_printing.paper.height)});
}

void ReportPDFRenderer::print(const std::string& html) {
    if (m_finished) {
        return; // the printer already failed; the completion was told
    }
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this,
            [this] { finish(ReportFailure(ReportError::printFailed)); });
    m_timeout.start(m_printing.timeout);

    QFile page(pagePath());
    if (!m_pageFolder.isValid() || !page.open(QIODevice::WriteOnly) ||
        page.write(html.data(), qint64(html.size())) != qint64(html.size()) || !page.flush()) {
        // Told from the event loop, as every outcome is.
        QTimer::singleShot(0, this, [this] { finish(ReportFailure(ReportError::printFailed)); });
        return;
    }
    page.close();
    m_process.closeWriteChannel();
}

void ReportPDFRenderer::cancel() {
    m_completion = nullptr;
    finish(std::nullopt);
}

void ReportPDFRenderer::didPrint(bool success) {
    if (m_finished) {
        return;
    }
    if (!success) {
        Log::debug([&] {
            return "report: the PDF printer failed: " +
                   m_process.readAllStandardError().trimmed().toStdString();
        });
        finish(ReportFailure(ReportError::printFailed));
        return;
    }
    checkAndStamp();
}

void ReportPDFRenderer::checkAndStamp() {
    std::error_code error;
    const auto size = std::filesystem::file_size(m_printed, error);
    if (error) {
        finish(ReportFailure(ReportError::notWritten));
        return;
    }
    if (size > std::uintmax_t(m_printing.largestFile)) {
        finish(ReportFailure(ReportError::tooLarge)); // removes the printed file
        return;
    }
    try {
        PDFFooter::stamp(m_printed, m_stamped, m_footer, documentTitle, m_printing.paper);
    } catch (const ReportFailure& failure) {
        finish(failure);
        return;
    }
    std::filesystem::rename(m_stamped, m_target, error);
    if (error) {
        finish(ReportFailure("could not write " + m_target.string() + ": " + error.message()));
        return;
    }
    finish(std::nullopt);
}

void ReportPDFRenderer::finish(std::optional<ReportFailure> failure) {
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_timeout.stop();
    m_process.disconnect(this);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    std::error_code ignored;
    std::filesystem::remove(m_printed, ignored);
    std::filesystem::remove(m_stamped, ignored);
    Completion completion = std::move(m_completion);
    deleteLater();
    if (completion) { // none after cancel()
        completion(std::move(failure));
    }
}

} // namespace skelvane
