#include "cli/ReportAction.h"

#include "cli/ReportDate.h"
#include "platform/UserTimeZone.h"
#include "report/ReportExporter.h"
#include "report/ReportFiles.h"
#include "report/ReportLeftovers.h"
#include "store/LogStore.h"
#include "texts/TextCase.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <unicode/calendar.h>

#include <algorithm>
#include <memory>

namespace fs = std::filesystem;

namespace skelvane {

namespace {

// The log to read: the scratch log of a debug run, else the real one.
fs::path logPath(const AppEnvironment& environment) {
    if (environment.debug.database) {
        return checkedScratchLog(*environment.debug.database);
    }
    return LogStore::defaultURL(environment.paths);
}

// The log's records of the period turned into the report's model. Throws what the read throws.
ReportModel readModel(AppSettings& settings, const AppEnvironment& environment,
                      const TimeSpan& period, Instant now) {
    const auto store = LogStore::openForReading(logPath(environment));
    const ReportSettings snapshot = ReportExporter::currentSettings(settings, userTimeZone());
    return ReportExporter::model(*store, period, snapshot, now);
}

int writePDF(CommandOutput& output, AppSettings& settings, const AppEnvironment& environment,
             const TimeSpan& period, const fs::path& location, const PDFPrinting& printing,
             Instant now) {
    // The print is driven by an event loop; a command line has none of its own.
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "skelvane";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    std::optional<ReportFailure> failure;
    // No deadline of its own: the renderer's limits follow the document's size and the
    // printer's progress, and it always delivers an outcome, from the event loop. The loop
    // sleeps meanwhile, leaving the machine to the printer.
    QEventLoop loop;
    // The printer starts first, as for the export dialog: the web engine's start overlaps the
    // reading of the log.
    ReportPDFRenderer* printer =
        ReportExporter::preparePDF(location, printing, [&](std::optional<ReportFailure> outcome) {
            failure = std::move(outcome);
            loop.quit();
        });
    std::optional<ReportModel> model;
    try {
        model = readModel(settings, environment, period, now);
    } catch (const std::exception& error) {
        printer->cancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return output.fail("could not read the log: " + LogStoreError::inWords(error), 1);
    }
    ReportExporter::printPDF(*printer, ReportExporter::printDocument(*model));
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (failure) {
        return output.fail(std::string("could not write the PDF: ") + failure->what(), 1);
    }
    output.printLine("wrote " + location.string());
    return 0;
}

} // namespace

int writeReport(CommandOutput& output, AppSettings& settings, const AppEnvironment& environment,
                const PDFPrinting& printing, const std::string& from, const std::string& to,
                const std::string& path, Instant now) {
    // The user's calendar and time zone, from the environment.
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(status));
    ReportDate start, end;
    if (U_SUCCESS(status)) {
        start = parseReportDate(from, false, now, *calendar);
        end = parseReportDate(to, true, now, *calendar);
    }
    for (const auto& [date, text] : {std::pair{start, from}, std::pair{end, to}}) {
        if (date.noSuchDay) {
            return output.fail("--report: there is no date " + text, 1);
        }
    }
    if (start.instant && *start.instant > now) {
        return output.fail("--report: the period starts after now", 1);
    }
    if (end.instant) {
        end.instant = std::min(*end.instant, now); // a period never reaches past now
    }
    if (!start.instant || !end.instant || !(*start.instant < *end.instant)) {
        return output.fail("--report needs <from> <to> as YYYY-MM-DD, ISO 8601 or now, with "
                           "from before to",
                           1);
    }
    std::error_code error;
    const fs::path location = fs::absolute(path, error).lexically_normal();
    const std::string extension = lowerCased(location.extension().string());
    if (error || (extension != ".pdf" && extension != ".csv")) {
        return output.fail("--report writes a .pdf or a .csv file", 1);
    }

    const TimeSpan period(*start.instant, *end.instant);
    if (extension == ".pdf") {
        // Refused before the log is read and the printer started: that work would be lost.
        try {
            ReportFiles::checkFolder(location);
        } catch (const ReportFailure& failure) {
            return output.fail(std::string("could not write the PDF: ") + failure.what(), 1);
        }
    }

    ReportLeftovers::remove(location.parent_path());
    if (extension == ".pdf") {
        return writePDF(output, settings, environment, period, location, printing, now);
    }
    std::optional<ReportModel> model;
    try {
        model = readModel(settings, environment, period, now);
    } catch (const std::exception& failure) {
        return output.fail("could not read the log: " + LogStoreError::inWords(failure), 1);
    }
    // Not csvURLs: the incidents go to the very file named.
    const fs::path hourly = location.parent_path() / (location.stem().string() + " hourly.csv");
    try {
        // Both in place, or neither.
        ReportFiles files;
        ReportExporter::writeCSVs(*model, location, hourly, files);
        files.commit();
    } catch (const std::exception& failure) {
        return output.fail(std::string("could not write the CSV files: ") + failure.what(), 1);
    }
    output.printLine("wrote " + location.string() + " and " + hourly.string());
    return 0;
}

} // namespace skelvane
