#include "report/ReportModel.h"

#include "report/WorkingDays.h"

#include <algorithm>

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

    std::vector<StoredSample> samples;
    for (const StoredSample& sample : input.samples) {
        if (sample.time >= period.start && sample.time < period.end) {
            samples.push_back(sample);
        }
    }
    std::stable_sort(samples.begin(), samples.end(),
                     [](const StoredSample& a, const StoredSample& b) { return a.time < b.time; });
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
