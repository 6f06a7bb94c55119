#include "report/ReportPDFRenderer.h"

#include "debug/Log.h"
#include "report/PDFFooter.h"
#include "report/ReportFiles.h"
#include "report/ReportLeftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <system_error>
#include <unistd.h>

namespace skelvane {

namespace {

// The document's title in the PDF's information.
constexpr const char* documentTitle = "Internet connection report";

QString number(double value) {
    return QString::number(value, 'f', 2);
}

// "95 s": a limit in whole seconds, rounded up.
std::string seconds(std::chrono::milliseconds limit) {
    return std::to_string((limit.count() + 999) / 1000) + " s";
}

} // namespace

void ReportPDFRenderer::start(const std::string& html, std::string footer,
                              std::filesystem::path target, PDFPrinting printing,
                              Completion completion, std::shared_ptr<ReportFiles> companions) {
    prepare(std::move(target), std::move(printing), std::move(completion))
        ->print(html, std::move(footer), std::move(companions));
}

ReportPDFRenderer* ReportPDFRenderer::prepare(std::filesystem::path target, PDFPrinting printing,
                                              Completion completion) {
    // Owned by the application, so that a print still running at quit is stopped.
    auto* renderer =
        new ReportPDFRenderer(std::move(target), std::move(printing), std::move(completion));
    renderer->setParent(QCoreApplication::instance());
    renderer->launch();
    return renderer;
}

ReportPDFRenderer::ReportPDFRenderer(std::filesystem::path target, PDFPrinting printing,
                                     Completion completion)
    : m_target(std::move(target)), m_printing(std::move(printing)),
      m_completion(std::move(completion)),
      m_pageFolder(QDir::tempPath() + "/" + ReportLeftovers::pageFolderTemplate),
      m_printed(m_pageFolder.filePath(QStringLiteral("printed.pdf")).toStdString()),
      // A child, so that whoever holds the renderer can follow its printer.
      m_process(this) {}

ReportPDFRenderer::~ReportPDFRenderer() {
    // A printer still running ends when its process goes, below the members already gone: its
    // end must not reach this renderer any more.
    m_process.disconnect(this);
    // Gone at quit before its outcome: the files do not land unannounced either.
    if (m_files) {
        m_files->cancel();
    }
    if (m_pageLock >= 0) {
        ::close(m_pageLock);
    }
}

QString ReportPDFRenderer::pagePath() const {
    return m_pageFolder.filePath(QStringLiteral("report.html"));
}

void ReportPDFRenderer::launch() {
    if (!m_pageFolder.isValid()) {
        return; // print() finds no place for the page and says so
    }
    // Held from the start: an export that begins while this one builds its document must not
    // take the folder for a leftover.
    m_pageLock = ::open(QFile::encodeName(m_pageFolder.path()).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (const int error = m_pageLock < 0 ? errno : ReportLeftovers::hold(m_pageLock); error != 0) {
        m_pageError = std::strerror(error);
        return; // print() says so: nothing goes into a folder that a clean-up may take
    }

    // Every line the printer writes is a sign of progress; lines while it waits for its page
    // count for nothing, as the limits start with the page.
    connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] {
        m_process.readAllStandardOutput();
        if (m_handedOver) {
            m_idle.start(m_printing.idleLimit);
        }
    });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            const std::string cause =
                "The printer could not be started: " + m_process.errorString().toStdString() + ".";
            afterHandOver(
                [this, cause] { finish(ReportFailure(ReportError::printFailed, cause)); });
        }
    });
    connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        afterHandOver([this, code, status] { didPrint(code, status); });
    });
    // The printer ends with this program, even one killed, rather than print on for nobody.
    // The signal comes when the thread that starts it ends: the one whose event loop runs this
    // renderer, and so outlives the print. A parent gone before the call sends no signal.
    m_process.setChildProcessModifier([parent = ::getpid()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(127);
        }
    });
    // The printer reads the page once its standard input ends (see print()).
    m_process.start(QString::fromStdString(m_printing.printer),
                    {pagePath(), QString::fromStdString(m_printed.string()),
                     number(m_printing.paper.width), number(m_printing.paper.height)});
}

void ReportPDFRenderer::afterHandOver(std::function<void()> step) {
    if (m_handedOver) {
        step();
    } else {
        m_waiting = std::move(step);
    }
}

void ReportPDFRenderer::print(const std::string& html, std::string footer,
                              std::shared_ptr<ReportFiles> companions) {
    m_footer = std::move(footer);
    m_files = companions ? std::move(companions) : std::make_shared<ReportFiles>();
    m_handedOver = true;
    // A longer document takes longer to print; the idle limit catches a printer that has hung.
    // Both count from here: a printer waiting for its page is not at fault.
    const auto limit =
        m_printing.timeout + std::chrono::duration_cast<std::chrono::milliseconds>(
                                 m_printing.perMegabyte * (double(html.size()) / 1e6));
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this, limit] {
        finish(ReportFailure(ReportError::printFailed,
                             "The printer did not finish within " + seconds(limit) + "."));
    });
    m_timeout.start(limit);
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        finish(ReportFailure(ReportError::printFailed, "The printer showed no progress for " +
                                                           seconds(m_printing.idleLimit) + "."));
    });
    m_idle.start(m_printing.idleLimit);

    QFile page(pagePath());
    if (!m_pageFolder.isValid() || !m_pageError.empty() || !page.open(QIODevice::WriteOnly) ||
        page.write(html.data(), qint64(html.size())) != qint64(html.size()) || !page.flush()) {
        const std::string cause =
            "The page could not be written for the printer: " +
            (m_pageError.empty() ? page.errorString().toStdString() : m_pageError) + ".";
        // Told from the event loop, as every outcome is.
        QTimer::singleShot(
            0, this, [this, cause] { finish(ReportFailure(ReportError::printFailed, cause)); });
        return;
    }
    page.close();
    m_process.closeWriteChannel();
    if (m_waiting) {
        QTimer::singleShot(0, this, std::move(m_waiting));
    }
}

void ReportPDFRenderer::cancel() {
    // The stamping may be on the worker: its commit must not follow.
    if (m_files) {
        m_files->cancel();
    }
    m_completion = nullptr;
    finish(std::nullopt);
}

void ReportPDFRenderer::didPrint(int code, QProcess::ExitStatus status) {
    if (m_finished) {
        return;
    }
    if (status != QProcess::NormalExit || code != 0) {
        const std::string said = m_process.readAllStandardError().trimmed().toStdString();
        Log::debug([&] { return "report: the PDF printer failed: " + said; });
        std::string cause = status == QProcess::NormalExit
                                ? "The printer ended with exit status " + std::to_string(code)
                                : "The printer crashed";
        finish(ReportFailure(
            ReportError::printFailed,
            cause + (said.empty() ? "" : ": " + said.substr(said.rfind('\n') + 1)) + "."));
        return;
    }
    m_idle.stop();
    m_timeout.stop();
    checkAndStamp();
}

void ReportPDFRenderer::checkAndStamp() {
    // Reading, stamping and writing a long report to the disk takes a while: on the worker,
    // with copies of what it needs.
    m_worker.run(
        [printed = m_printed, target = m_target, footer = m_footer, paper = m_printing.paper,
         largest = m_printing.largestFile, files = m_files]() -> std::optional<ReportFailure> {
            std::error_code error;
            const auto size = std::filesystem::file_size(printed, error);
            if (error) {
                return ReportFailure(ReportError::notWritten);
            }
            if (size > std::uintmax_t(largest)) {
                return ReportFailure(ReportError::tooLarge); // finish removes the printed file
            }
            try {
                const PDFFooter::Stamped stamped =
                    PDFFooter::stamp(printed, footer, documentTitle, paper);
                // Read back before it takes the target's place: every page. Its companions
                // take their places with it, and only with it.
                files->add(target, stamped.bytes, [&](const std::filesystem::path& written) {
                    if (PDFFooter::pageCount(written) != stamped.pages) {
                        throw ReportFailure(ReportError::notWritten);
                    }
                });
                files->commit();
            } catch (const ReportFailure& failure) {
                return failure;
            } catch (const std::exception& failure) {
                return ReportFailure(std::string(failure.what()));
            }
            return std::nullopt;
        },
        [this](std::optional<ReportFailure> failure) { finish(std::move(failure)); });
}

void ReportPDFRenderer::finish(std::optional<ReportFailure> failure) {
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_timeout.stop();
    m_idle.stop();
    m_process.disconnect(this);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    std::error_code ignored;
    std::filesystem::remove(m_printed, ignored);
    m_files.reset(); // the files not put in place go (once the worker lets go of them too)
    Completion completion = std::move(m_completion);
    deleteLater();
    if (completion) { // none after cancel()
        completion(std::move(failure));
    }
}

} // namespace skelvane
