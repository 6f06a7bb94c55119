// Speed figures of the report model: reading a period's records from a realistic log and building
// its model, for the last 30 and 90 days of the bench log (30 days of 10-second samples, rolled-up
// minutes before). Usage: report_bench [folder] (default: a new folder under the temporary
// folder, removed at the end).

#include "BenchSupport.h"
#include "report/ReportExporter.h"
#include "store/LogStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

using namespace skelvane;
using namespace skelvane::bench;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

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

} // namespace

int main(int argc, char** argv) {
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
    } catch (const std::exception& error) {
        std::fprintf(stderr, "report_bench: %s\n", error.what());
        status = 1;
    }
    if (own) {
        std::filesystem::remove_all(folder);
    }
    return status;
}
