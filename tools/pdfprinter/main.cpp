// skelvane-pdf-printer <page.html> <out.pdf> <width> <height>: prints an HTML file to a PDF with
// the report's margins on paper of the given size in points, offscreen, with JavaScript off.
// The page is read once standard input ends, so that a caller can start the printer (the web
// engine takes about half a second to start) while it is still writing the page.
// Exits 0 when the PDF was written, 1 when loading or printing failed, 2 on a usage error.
// While at work it writes a line on standard output every few seconds, so that its parent can
// tell a long print from a hung one.
//
// The report exporter runs it as a short-lived child: the web engine costs tens of megabytes
// the moment its library is loaded, which the tray program must not carry between reports.

#include "report/ReportPaper.h"

#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace {

std::optional<double> points(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value > 0)) {
        return std::nullopt;
    }
    return value;
}

// The web engine lays a page out for the screen when it has loaded it and again once it has
// printed it; for a report of thousands of rows those two layouts cost more than the print.
// Hidden on the screen, the page is laid out for print only, and prints the same. The rule is
// set by a script of the printer's own world before the page's first byte is read; the page's
// own scripts stay off.
QWebEngineScript printOnly() {
    QWebEngineScript script;
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setSourceCode(QStringLiteral("{const sheet = new CSSStyleSheet();"
                                        "sheet.replaceSync('@media screen{html{display:none}}');"
                                        "document.adoptedStyleSheets = [sheet];}"));
    return script;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// In a sanitized build: the web engine's own library frees some of its objects through a type of
// another size, which is its code, not ours; the printer must still print there.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
#endif

int main(int argc, char** argv) {
    using namespace skelvane;
    const auto width = argc == 5 ? points(argv[3]) : std::nullopt;
    const auto height = argc == 5 ? points(argv[4]) : std::nullopt;
    if (!width || !height) {
        std::cerr << "usage: skelvane-pdf-printer <page.html> <out.pdf> <width> <height>\n";
        return 2;
    }
    // No window is ever shown, whatever display there is.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Chromium refuses to run its sandbox as root.
    if (::geteuid() == 0) {
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    // Off the record: nothing of the page is kept on disk.
    QWebEngineProfile profile;
    profile.scripts()->insert(printOnly());
    QWebEnginePage page(&profile);
    page.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    const QString output = QString::fromLocal8Bit(argv[2]);
    const QPageLayout layout(QPageSize(QSizeF(*width, *height), QPageSize::Point),
                             QPageLayout::Portrait,
                             QMarginsF(ReportPaper::sideMargin, ReportPaper::topMargin,
                                       ReportPaper::sideMargin, ReportPaper::bottomMargin),
                             QPageLayout::Point);
    // An empty document of the page's own origin starts the renderer while the caller writes
    // the page. The page is loaded once both that load has finished (a load started earlier
    // would cut it short) and standard input has ended; only the page's own load is printed.
    const QUrl url = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1]));
    bool warmedUp = false;
    bool pageAsked = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, &app, [&](bool loaded) {
        if (!warmedUp) {
            warmedUp = true;
            if (pageAsked) {
                page.load(url);
            }
            return;
        }
        if (!loaded) {
            std::cerr << "skelvane-pdf-printer: the page did not load\n";
            QCoreApplication::exit(1);
            return;
        }
        page.printToPdf(output, layout);
    });
    QObject::connect(&page, &QWebEnginePage::pdfPrintingFinished, &app,
                     [](const QString&, bool printed) { QCoreApplication::exit(printed ? 0 : 1); });
    QObject::connect(&page, &QWebEnginePage::loadProgress, &app,
                     [](int percent) { std::cout << "loading " << percent << "%" << std::endl; });
    // The web engine reports no progress while it prints: a line while this loop turns.
    QTimer alive;
    QObject::connect(&alive, &QTimer::timeout, &app, [] { std::cout << "working" << std::endl; });
    alive.start(2000);
    page.setHtml(QString(), url);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got > 0 || (got < 0 && errno == EINTR)) {
            return; // only the end of the input counts
        }
        input.setEnabled(false);
        pageAsked = true;
        if (warmedUp) {
            page.load(url);
        }
    });
    return QGuiApplication::exec();
}
