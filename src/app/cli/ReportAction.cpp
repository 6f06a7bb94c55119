#include "cli/ReportAction.h"

#include "cli/ReportDate.h"
#include "platform/UserTimeZone.h"
#include "report/ReportExporter.h"
#include "report/ReportFile.h"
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

int writePDF(CommandOutput& output, const ReportModel& model, const fs::path& location,
             const PDFPrinting& printing) {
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
    ReportExporter::writePDF(model, location, printing, [&](std::optional<ReportFailure> outcome) {
        failure = std::move(outcome);
        loop.quit();
    });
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
    std::optional<Instant> start, end;
    if (U_SUCCESS(status)) {
        start = parseReportDate(from, false, now, *calendar);
        end = parseReportDate(to, true, now, *calendar);
    }
    if (end) {
        end = std::min(*end, now); // a period never reaches past now
    }
    if (!start || !end || !(*start < *end)) {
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

    if (extension == ".pdf") {
        // Refused before the log is read and the printer started: that work would be lost.
        try {
            ReportFile::checkFolder(location);
        } catch (const ReportFailure& failure) {
            return output.fail(std::string("could not write the PDF: ") + failure.what(), 1);
        }
    }

    ReportLeftovers::remove(location.parent_path());

    std::optional<ReportModel> model;
    try {
        const auto store = LogStore::openForReading(logPath(environment));
        const ReportSettings snapshot = ReportExporter::currentSettings(settings, userTimeZone());
        model = ReportExporter::model(*store, TimeSpan(*start, *end), snapshot, now);
    } catch (const std::exception& failure) {
        return output.fail(std::string("could not read the log: ") + failure.what(), 1);
    }

    if (extension == ".pdf") {
        return writePDF(output, *model, location, printing);
    }
    // Not csvURLs: the incidents go to the very file named.
    const fs::path hourly = location.parent_path() / (location.stem().string() + " hourly.csv");
    try {
        ReportExporter::writeCSVs(*model, location, hourly);
    } catch (const std::exception& failure) {
        return output.fail(std::string("could not write the CSV files: ") + failure.what(), 1);
    }
    output.printLine("wrote " + location.string() + " and " + hourly.string());
    return 0;
}

} // namespace skelvane
