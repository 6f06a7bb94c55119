// Writes the report of the demo log to a folder (report.html, incidents.csv, hourly.csv) so that
// the document can be printed and looked at: report_demo <folder>. Outside texts with markup are
// added to the demo's networks and notes to show that they come out as text.

#include "report/CSVWriter.h"
#include "report/ReportExporter.h"
#include "report/ReportHTML.h"
#include "store/DemoData.h"
#include "store/LogStore.h"

#include <unicode/calendar.h>
#include <unicode/timezone.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

using namespace skelvane;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: report_demo <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const Instant now = 1'795'694'400; // Thu 26 Nov 2026 12:00 in London
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone("Europe/London"), icu::Locale("en_GB"), status));
    const auto store = LogStore::inMemory();
    DemoData::write(*store, now, *calendar);

    const ReportSettings settings(50, "Fibre <b>150</b> & more", UKNation::englandAndWales,
                                  Thresholds::standard(), IncidentRules::standard(), 10, 2, 60, 15,
                                  {}, "Europe/London");
    ReportModel model =
        ReportExporter::model(*store, TimeSpan(now - 30 * 86400, now), settings, now);
    NetworkContext cafe;
    cafe.linkKind = "wifi";
    cafe.interface = "wlan0";
    cafe.ssid = "<script>x</script>";
    cafe.gateway = "192.0.2.1";
    cafe.provider = "\"><img src=x onerror=alert(1)>";
    NetworkContext wired;
    wired.linkKind = "ethernet";
    wired.interface = "enp3s0";
    wired.gateway = "198.51.100.1";
    wired.publicIP = "203.0.113.7";
    wired.provider = "Example Fibre & Co";
    model.networks.push_back(cafe);
    model.networks.push_back(wired);
    if (!model.incidents.empty()) {
        model.incidents.front().note = "Engineer said <i>'fixed'</i> & left";
    }

    std::filesystem::create_directories(folder);
    std::ofstream(folder / "report.html", std::ios::binary) << ReportHTML::render(model);
    std::ofstream(folder / "incidents.csv", std::ios::binary) << CSVWriter::incidents(model);
    std::ofstream(folder / "hourly.csv", std::ios::binary) << CSVWriter::hourly(model);
    std::cout << (folder / "report.html").string() << '\n';
    return 0;
}
