// Speed tests against the plan's minimum download, and the days every test fell below it.

#include "report/ReportModel.h"

#include <algorithm>
#include <map>

namespace skelvane {

void ReportModel::fillSpeedTests(const ReportInput& input, const ZonedCalendar& calendar) {
    std::vector<StoredSpeedTest> tests;
    for (const StoredSpeedTest& test : input.speedTests) {
        if (test.time >= period.start && test.time < period.end) {
            tests.push_back(test);
        }
    }
    std::stable_sort(
        tests.begin(), tests.end(),
        [](const StoredSpeedTest& a, const StoredSpeedTest& b) { return a.time < b.time; });

    // Day start -> whether every test of the day with a verdict fell below the minimum.
    std::map<Instant, bool> allBelow;
    for (const StoredSpeedTest& test : tests) {
        SpeedRow row{test.time, test.result.downloadMbps(), test.result.uploadMbps(),
                     test.result.meetsMinimum(settings.minimumDownloadMbps)};
        speedTests.push_back(row);
        if (!row.meetsMinimum) {
            continue;
        }
        const bool below = !*row.meetsMinimum;
        speedTestsBelowMinimum += below ? 1 : 0;
        const Instant day = calendar.startOfDay(test.time).value_or(test.time);
        const auto [entry, first] = allBelow.try_emplace(day, below);
        if (!first) {
            entry->second = entry->second && below;
        }
    }

    int run = 0;
    std::optional<Instant> previous;
    for (const auto& [day, below] : allBelow) {
        if (!below) {
            continue;
        }
        ++speedDaysAllBelowMinimum;
        // Successive calendar days, whatever their length in seconds.
        const bool successive = previous && calendar.addingDays(*previous, 1) == day;
        run = successive ? run + 1 : 1;
        longestRunOfSpeedDaysBelowMinimum = std::max(longestRunOfSpeedDaysBelowMinimum, run);
        previous = day;
    }
}

} // namespace skelvane
