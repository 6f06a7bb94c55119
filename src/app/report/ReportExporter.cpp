/*
 * Turns the stored settings and a period of the log into a report model, then hands that model to
 * the CSV and PDF writers. Data runs one way: settings snapshot, log input, model, then files or a
 * print document. Nothing is kept between calls, so a caller wanting a matching PDF and CSV pair
 * passes the same model to both.
 */
#include "report/ReportExporter.h"

#include "model/MonitorTiming.h"
#include "report/CSVWriter.h"
#include "report/ReportFiles.h"
#include "report/ReportFormat.h"
#include "report/ReportHTML.h"
#include "settings/AppSettings.h"
#include "store/LogStore.h"
#include "texts/HorizontalSpace.h"

namespace skelvane::ReportExporter {

namespace {

// Events this long before the period are read, so that a gap at its very start finds its cause.
constexpr double eventLookBack = 60;

} // namespace

ReportSettings currentSettings(AppSettings& settings, std::string timeZone) {
    std::optional<std::string> planName;
    // Held in a named local so that the trimmed view below has a string that outlives it.
    const std::string storedName = settings.planName();
    // A name of nothing but spaces counts as no plan, while "  Fibre 100 " is kept as "Fibre 100".
    if (const std::string_view trimmed = trimHorizontalSpace(storedName); !trimmed.empty()) {
        planName = std::string(trimmed);
    }
    std::optional<double> minimum;
    // Zero or less means no minimum was set, and the report gets an empty optional rather than a
    // threshold of 0.
    if (const double stored = settings.minimumDownloadMbps(); stored > 0) {
        minimum = stored;
    }
    const std::optional<UKNation> nation = settings.ukNation();
    const Thresholds thresholds = settings.thresholds();
    // The engine's pacing, carried into the report's wording.
    const MonitorTiming timing{.interval = settings.monitorInterval()};
    return ReportSettings(minimum, std::move(planName), nation, thresholds,
                          IncidentRules::standard(), timing.interval, timing.incidentInterval,
                          timing.settleAfterWake, timing.settleAfterNetworkChange,
                          settings.internetTargets(), std::move(timeZone));
}

ReportInput input(const LogStore& store, const TimeSpan& period, Instant now) {
    // A period starting at second 1000 has its events read from 940; the period itself is passed
    // unchanged.
    ReportInput in = store.reportInput(period, period.start - eventLookBack);
    in.generatedAt = now;
    return in;
}

ReportModel model(const LogStore& store, const TimeSpan& period, const ReportSettings& settings,
                  Instant now) {
    return ReportModel(input(store, period, now), settings);
}

std::string title(const TimeSpan& period, const std::string& zone) {
    constexpr const char* pattern = "d MMM yyyy";
    // The period's end is exclusive: one ending at midnight on 8 Jan is titled "to 7 Jan", as a
    // second is taken off first.
    return "Skelvane report " + ReportFormat::formatted(period.start, pattern, zone) + " to " +
           ReportFormat::formatted(period.end - 1, pattern, zone);
}

std::pair<std::filesystem::path, std::filesystem::path> csvURLs(const std::filesystem::path& pdf) {
    const std::filesystem::path folder = pdf.parent_path();
    // Only the last extension goes: "June.v2.pdf" gives "June.v2 incidents.csv".
    const std::string stem = pdf.stem().string();
    return {folder / (stem + " incidents.csv"), folder / (stem + " hourly.csv")};
}

void writeCSVs(const ReportModel& model, const std::filesystem::path& incidents,
               const std::filesystem::path& hourly, ReportFiles& files) {
    files.add(incidents, CSVWriter::incidents(model));
    // If this one throws, the incidents file stays staged in `files` and is removed with that
    // object unless committed.
    files.add(hourly, CSVWriter::hourly(model));
}

PrintDocument printDocument(const ReportModel& model) {
    // The footer uses the model's own zone, so its days agree with those the report was reckoned
    // in.
    return {ReportHTML::render(model), title(model.period, model.settings.timeZone)};
}

ReportPDFRenderer* preparePDF(const std::filesystem::path& pdf, const PDFPrinting& printing,
                              ReportPDFRenderer::Completion completion) {
    return ReportPDFRenderer::prepare(pdf, printing, std::move(completion));
}

void printPDF(ReportPDFRenderer& renderer, PrintDocument document,
              std::shared_ptr<ReportFiles> companions) {
    renderer.print(document.html, std::move(document.footer), std::move(companions));
}

} // namespace skelvane::ReportExporter
