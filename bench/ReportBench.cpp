// Speed figures of the report model: reading a period's records from a realistic log and building
// its model, for the last 30 and 90 days of the bench log (30 days of 10-second samples, rolled-up
// minutes before); then writing the 90-day report's files (model, CSV pair, HTML printed to PDF
// and stamped). Usage: report_bench [folder] (default: a new folder under the temporary folder,
// removed at the end).

#include "BenchSupport.h"
#include "report/ReportExporter.h"
#include "report/ReportHTML.h"
#include "store/LogStore.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

using namespace skelvane;
using namespace skelvane::bench;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(const LogStore& store, int days) {
    const TimeSpan period(now - days * day, now);
    const ReportSettings settings(100.0, "Fibre 150", UKNation::englandAndWales,
                                  Thresholds::standard(), IncidentRules::standard(), 10, 2, 60, 15,
                                  {}, "Europe/London");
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

// The whole export of the report's files, as the export dialog does it.
void measureFiles(const LogStore& store, int days, const std::filesystem::path& folder) {
    const TimeSpan period(now - days * day, now);
    const ReportSettings settings(100.0, "Fibre 150", UKNation::englandAndWales,
                                  Thresholds::standard(), IncidentRules::standard(), 10, 2, 60, 15,
                                  {}, "Europe/London");
    PDFPrinting printing;
    printing.printer = SKELVANE_PDF_PRINTER;
    std::vector<double> totals, prints, htmls;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        const ReportModel model = ReportExporter::model(store, period, settings, now);
        const auto pdf = folder / "report.pdf";
        const auto [incidents, hourly] = ReportExporter::csvURLs(pdf);
        ReportExporter::writeCSVs(model, incidents, hourly);
        const auto htmlStart = Clock::now();
        const std::string html = ReportHTML::render(model);
        htmls.push_back(msSince(htmlStart));
        std::ofstream(folder / "report.html") << html;
        bool done = false;
        const auto printStart = Clock::now();
        ReportExporter::writePDF(model, pdf, printing, [&](std::optional<ReportFailure> failure) {
            if (failure) {
                std::fprintf(stderr, "report_bench: %s\n", failure->what());
            }
            done = true;
        });
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        prints.push_back(msSince(printStart));
        totals.push_back(msSince(start));
    }
    std::printf("%d-day report written (model, CSV pair, PDF): %.0f ms, of which the PDF %.0f ms "
                "(medians of 3; rendering the HTML alone %.0f ms)\n",
                days, median(totals), median(prints), median(htmls));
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
        const LogStore store(path);
        measure(store, 30);
        measure(store, 90);
        measureFiles(store, 90, folder);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "report_bench: %s\n", error.what());
        status = 1;
    }
    if (own) {
        std::filesystem::remove_all(folder);
    }
    return status;
}
