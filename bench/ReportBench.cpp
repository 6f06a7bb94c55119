// Speed figures of the report model: reading a period's records from a realistic log and building
// its model, for the last 30 and 90 days of the bench log (30 days of 10-second samples, rolled-up
// minutes before); then writing the 90-day report's files (model, CSV pair, HTML printed to PDF
// and stamped) phase by phase, and the 30-day report of a log with 5,000 and then 20,000 more
// incidents. Usage: report_bench [folder] (default: a new folder under the temporary folder,
// removed at the end).

#include "BenchSupport.h"
#include "report/PDFFooter.h"
#include "report/ReportExporter.h"
#include "report/ReportFiles.h"
#include "report/ReportHTML.h"
#include "store/LogStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

using namespace skelvane;
using namespace skelvane::bench;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

ReportSettings benchSettings() {
    return ReportSettings(100.0, "Fibre 150", UKNation::englandAndWales, Thresholds::standard(),
                          IncidentRules::standard(), 10, 2, 60, 15, {}, "Europe/London");
}

void measure(const LogStore& store, int days) {
    const TimeSpan period(now - days * day, now);
    const ReportSettings settings = benchSettings();
    // Start the peak afresh, so it measures the report alone.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long rssBefore = statusKB("VmRSS");
    std::vector<double> reads, builds, totals;
    std::size_t samples = 0, hours = 0;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        const ReportInput input = ReportExporter::input(store, period, now);
        const double read = msSince(start);
        const auto built = Clock::now();
        const ReportModel model(input, settings);
        builds.push_back(msSince(built));
        reads.push_back(read);
        totals.push_back(msSince(start));
        samples = input.samples.size();
        hours = model.hours.size();
    }
    std::printf("%d days (%zu samples, %zu hour rows): reads %.0f ms + model %.0f ms = %.0f ms "
                "(median of 5)\n  peak memory %ld KiB above the %ld KiB before (%ld KiB in "
                "all)\n",
                days, samples, hours, median(reads), median(builds), median(totals),
                statusKB("VmHWM") - rssBefore, rssBefore, statusKB("VmHWM"));
}

// Runs this thread's event loop until `done` is set by an event.
void waitFor(const bool& done) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done) {
            loop.quit();
        }
    });
    check.start(5);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The phases of one export, in milliseconds.
struct Phases {
    double read = 0, model = 0, csv = 0, html = 0, print = 0, stamp = 0, total = 0;
    int pages = 0;
};

// The whole export of the report's files, as the export dialog does it: the printer started
// first, then the log read, the model, the CSV pair and the HTML, then the print and its stamp.
Phases exportOnce(const LogStore& store, const TimeSpan& period, const PDFPrinting& printing,
                  const std::filesystem::path& folder) {
    const ReportSettings settings = benchSettings();
    const auto pdf = folder / "report.pdf";
    std::filesystem::remove(pdf); // so that a failed print leaves no file to count
    Phases phases;
    bool done = false;
    const auto start = Clock::now();
    ReportPDFRenderer* renderer =
        ReportExporter::preparePDF(pdf, printing, [&](std::optional<ReportFailure> failure) {
            if (failure) {
                std::fprintf(stderr, "report_bench: %s\n", failure->what());
            }
            done = true;
        });
    auto step = Clock::now();
    const auto lap = [&] {
        const double ms = msSince(step);
        step = Clock::now();
        return ms;
    };
    const ReportInput input = ReportExporter::input(store, period, now);
    phases.read = lap();
    const ReportModel model(input, settings);
    phases.model = lap();
    const auto [incidents, hourly] = ReportExporter::csvURLs(pdf);
    auto csvFiles = std::make_shared<ReportFiles>();
    ReportExporter::writeCSVs(model, incidents, hourly, *csvFiles);
    phases.csv = lap();
    const std::string html = ReportHTML::render(model);
    phases.html = lap();
    // The CSV files take their places with the PDF, as from the export dialog.
    renderer->print(html, ReportExporter::title(period, settings.timeZone), std::move(csvFiles));
    waitFor(done);
    phases.print = lap();
    phases.total = msSince(start);
    std::ofstream(folder / "report.html") << html;

    // The stamp runs inside the print above; timed here apart, on the finished file.
    if (!std::filesystem::exists(pdf)) {
        return phases; // the print failed: no stamp, no pages
    }
    PDFFooter::stamp(pdf, ReportExporter::title(period, settings.timeZone),
                     "Internet connection report", printing.paper);
    phases.stamp = lap();
    phases.pages = PDFFooter::pageCount(pdf);
    return phases;
}

void measureFiles(const LogStore& store, int days, int runs, const PDFPrinting& printing,
                  const std::filesystem::path& folder, const char* name) {
    const TimeSpan period(now - days * day, now);
    // Each report's files are kept apart, so that they can be compared after a change.
    const auto files = folder / name;
    std::filesystem::create_directories(files);
    std::vector<Phases> all;
    for (int run = 0; run < runs; ++run) {
        all.push_back(exportOnce(store, period, printing, files));
    }
    const auto med = [&](double Phases::*field) {
        std::vector<double> values;
        for (const Phases& p : all) {
            values.push_back(p.*field);
        }
        return median(values);
    };
    std::printf("%s: %.0f ms in all (median of %d; %d pages)\n  printer started first, then "
                "read %.0f + model %.0f + CSV %.0f + HTML %.0f ms, then print and stamp %.0f ms "
                "(the stamp alone %.0f ms)\n",
                name, med(&Phases::total), runs, all.back().pages, med(&Phases::read),
                med(&Phases::model), med(&Phases::csv), med(&Phases::html), med(&Phases::print),
                med(&Phases::stamp));
}

// A bare printer: a one-line page from the printer's start to the stamped file.
void measurePrinterStart(const PDFPrinting& printing, const std::filesystem::path& folder) {
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
        bool done = false;
        const auto start = Clock::now();
        ReportPDFRenderer::start("<p>One line.</p>", "Footer", folder / "line.pdf", printing,
                                 [&](std::optional<ReportFailure>) { done = true; });
        waitFor(done);
        times.push_back(msSince(start));
    }
    std::printf("a one-line page printed and stamped: %.0f ms (median of 3)\n", median(times));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const bool own = argc < 2;
    const std::filesystem::path folder = own ? makeBenchFolder() : std::filesystem::path(argv[1]);
    if (folder.empty()) {
        std::perror("mkdtemp");
        return 1;
    }
    const auto path = folder / "report-bench.sqlite";
    std::filesystem::remove(path);
    int status = 0;
    try {
        { LogStore create(path); }
        fillBenchLog(path);
        PDFPrinting printing;
        printing.printer = SKELVANE_PDF_PRINTER;
        {
            const LogStore store(path);
            measure(store, 30);
            measure(store, 90);
            measurePrinterStart(printing, folder);
            measureFiles(store, 90, 5, printing, folder, "90-day report");
        }
        // Long reports of a connection that fails all the time; the time limit is raised so
        // that the figures say how long they take rather than whether they fit the limit.
        printing.timeout = std::chrono::minutes(5);
        int added = 0;
        for (const int incidents : {5'000, 20'000}) {
            addBenchIncidents(path, incidents - added, 30);
            added = incidents;
            const LogStore store(path);
            const auto name = "30-day report with " + std::to_string(incidents) + " more incidents";
            measureFiles(store, 30, 1, printing, folder, name.c_str());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "report_bench: %s\n", error.what());
        status = 1;
    }
    if (own) {
        std::filesystem::remove_all(folder);
    }
    return status;
}
