#pragma once

#include "model/Instant.h"
#include "model/TimeSpan.h"
#include "report/PDFPrinting.h"
#include "report/ReportInput.h"
#include "report/ReportModel.h"
#include "report/ReportPDFRenderer.h"
#include "report/ReportSettings.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace skelvane {

class AppSettings;
class LogStore;
class ReportFiles;

// The report pipeline, shared by every way of asking for a report: a snapshot of the settings
// and everything the log holds for a period, turned into the report's model, and the report's
// files written from it. Every call reads the settings and the log afresh. The settings are
// read on the main thread; the log, the model, its document and the CSV files may be made on
// any thread; the PDF is printed from a thread with an event loop.
namespace ReportExporter {

// The settings as they stand now, for a report reckoned in `timeZone` (an IANA ID).
ReportSettings currentSettings(AppSettings& settings, std::string timeZone);

// The log's records of the period, all as they stood at one moment: the context in force at its
// start ahead of the period's own, and the events from a minute before it, so that a gap at its
// very start finds its cause. Throws LogStoreError when the read fails.
ReportInput input(const LogStore& store, const TimeSpan& period, Instant now);

// The model of the period (see `input`). Throws LogStoreError when the read fails.
ReportModel model(const LogStore& store, const TimeSpan& period, const ReportSettings& settings,
                  Instant now);

// "Skelvane report 1 Jan 2026 to 7 Jan 2026": the days of the period's start and of its last
// second, in the zone (an IANA ID). Also the PDF's footer and the stem of its proposed name.
std::string title(const TimeSpan& period, const std::string& zone);

// The CSV files beside a PDF: "<stem> incidents.csv" and "<stem> hourly.csv" in its folder,
// the stem being its name without the last extension.
std::pair<std::filesystem::path, std::filesystem::path> csvURLs(const std::filesystem::path& pdf);

// Writes the incidents CSV, then the hourly one, as UTF-8 into `files`: whole and checked, but
// not in place before `files` is committed (see ReportFiles). Throws ReportFailure with the
// system's words at the first file that cannot be written; the second is not tried after the
// first failed.
void writeCSVs(const ReportModel& model, const std::filesystem::path& incidents,
               const std::filesystem::path& hourly, ReportFiles& files);

// What the printer needs of a model: its HTML document, and its footer (the title of its
// period). Made on any thread: a long report takes a while to lay out.
struct PrintDocument {
    std::string html;
    std::string footer;
};
PrintDocument printDocument(const ReportModel& model);

// Starts the printer for the PDF at `pdf` ahead of its document, so that the printer's start
// overlaps the reading and laying out of the log; hand it the document with printPDF, or cancel
// it. The completion runs once, later, from this thread's event loop. The companions (the CSV
// files written for the same report) take their places with the PDF, and only with it.
ReportPDFRenderer* preparePDF(const std::filesystem::path& pdf, const PDFPrinting& printing,
                              ReportPDFRenderer::Completion completion);
void printPDF(ReportPDFRenderer& renderer, PrintDocument document,
              std::shared_ptr<ReportFiles> companions = nullptr);

} // namespace ReportExporter

} // namespace skelvane
