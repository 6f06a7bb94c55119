/*
 * Runs the steps that turn the log records into the report's figures, in the order their results
 * are needed. The incident rows are made before the summary and the day rows, which are derived
 * from them. Samples are cut to the period and put in time order once, and the overall
 * measurements and the hour rows both read that result.
 */
#include "report/ReportModel.h"

#include "report/WorkingDays.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace skelvane {

ReportModel::ReportModel(const ReportInput& input, const ReportSettings& settings)
    : period(input.period), generatedAt(input.generatedAt), settings(settings) {
    const ZonedCalendar zoned = calendar();
    coverage = makeCoverage(input, settings, zoned);

    std::optional<WorkingDays> workingDays;
    if (settings.ukNation) {
        workingDays.emplace(*settings.ukNation);
    }
    incidents = makeIncidentRows(input, workingDays ? &*workingDays : nullptr);
    summary = makeSummary(incidents, input);
    days = makeDayRows(incidents, input, zoned);

    // The store returns the period's samples in time order: then they are used where they stand.
    const auto byTime = [](const StoredSample& a, const StoredSample& b) {
        return a.time < b.time;
    };
    // Views either the input or sorted, which is declared outside the branch that fills it because
    // the view is read after that branch ends.
    std::span<const StoredSample> samples(input.samples);
    std::vector<StoredSample> sorted;
    if (std::is_sorted(input.samples.begin(), input.samples.end(), byTime)) {
        // Both binary searches depend on the order just checked. A sample at period.start stays,
        // one at period.end is left out.
        const auto from =
            std::partition_point(input.samples.begin(), input.samples.end(),
                                 [&](const StoredSample& s) { return s.time < period.start; });
        const auto to = std::partition_point(
            from, input.samples.end(), [&](const StoredSample& s) { return s.time < period.end; });
        samples = std::span<const StoredSample>(from, to);
    } else {
        std::copy_if(
            input.samples.begin(), input.samples.end(), std::back_inserter(sorted),
            [&](const StoredSample& s) { return s.time >= period.start && s.time < period.end; });
        // Stable, so samples with equal times keep their input order, as they do in the other
        // branch.
        std::stable_sort(sorted.begin(), sorted.end(), byTime);
        samples = sorted;
    }
    degradation = measure(samples);
    hours = makeHourRows(samples, zoned);

    fillSpeedTests(input, zoned);
    fillNetworks(input);
    if (settings.ukNation) {
        ofcom = OfcomFigures::current();
    }
}

ZonedCalendar ReportModel::calendar() const {
    return ZonedCalendar::orGMT(settings.timeZone, "en_GB");
}

} // namespace skelvane
