/*
 * Turns the report model into CSV text. Both builders work alike: they start a list of records
 * with the header, add one record per model row with the cells already turned into text, and pass
 * the list to the encoder, which quotes each cell where needed and joins them. An absent value
 * becomes an empty cell, never a dropped one, so later columns stay under their headings. The
 * incident note goes through the spreadsheet guard before encoding, which puts the added
 * apostrophe inside any quotes.
 */
#include "report/CSVWriter.h"

#include "report/ReportFormat.h"
#include "texts/FixedText.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace skelvane::CSVWriter {

namespace {

// "2026-07-02T15:05:09+01:00", "Z" for a zero offset; the fraction of a second is dropped.
std::string instant(Instant value, std::string_view zone) {
    // The T is quoted because bare letters in a date pattern are read as fields.
    return ReportFormat::formatted(value, "yyyy-MM-dd'T'HH:mm:ssXXX", zone);
}

// An empty cell keeps "not measured" apart from a measured 0.0.
std::string decimal(std::optional<double> value) {
    return value ? fixedText(*value, 1) : "";
}

// A category without an entry in the map counts as 0.
int count(const ReportModel::HourRow& row, CycleCategory category) {
    const auto found = row.counts.find(category);
    return found == row.counts.end() ? 0 : found->second;
}

} // namespace

std::string text(std::string_view value) {
    // The empty test has to come first, as front() needs at least one character. Only the first
    // character decides: "-5" becomes "'-5", while "a=b" stays as it is.
    if (!value.empty() &&
        std::string_view("=+-@\t\r").find(value.front()) != std::string_view::npos) {
        return "'" + std::string(value);
    }
    return std::string(value);
}

std::string field(std::string_view value) {
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(value);
    }
    // The value say "hi" becomes "say ""hi""" here.
    std::string quoted = "\"";
    for (const char c : value) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

std::string encode(const std::vector<std::vector<std::string>>& records) {
    std::string out;
    for (const auto& record : records) {
        for (std::size_t i = 0; i < record.size(); ++i) {
            // Each cell is quoted before joining, so the separating commas stay outside the
            // quotes.
            out += (i == 0 ? "" : ",") + field(record[i]);
        }
        out += "\r\n";
    }
    return out;
}

std::string incidents(const ReportModel& model) {
    const std::string& zone = model.settings.timeZone;
    // Nothing ties these names to the cells below except their order; a column added or moved here
    // must change in the same place in the record.
    std::vector<std::vector<std::string>> records{
        {"start", "end", "duration_seconds", "duration", "type", "fault", "how_it_ended",
         "reported_to_provider_at", "full_working_days_from_report_to_fix", "note"}};
    for (const auto& row : model.incidents) {
        // An open incident says "open", an ended one gives its reason, and an ended one without a
        // reason leaves the cell empty.
        std::string ended = row.isOpen ? "open" : "";
        if (!row.isOpen && row.endReason) {
            ended = std::string(toText(*row.endReason));
        }
        // An open incident has no end but still gets its duration. Both duration cells round
        // halves away from zero, so 89.5 seconds gives 90 and "1 min".
        records.push_back({
            instant(row.start, zone),
            row.isOpen ? "" : instant(row.end, zone),
            std::to_string(std::llround(row.duration)),
            ReportFormat::duration(row.duration),
            std::string(toText(row.kind)),
            std::string(toText(row.fault)),
            ended,
            row.reportedAt ? instant(*row.reportedAt, zone) : "",
            row.fullWorkingDaysAfterReport ? std::to_string(*row.fullWorkingDaysAfterReport) : "",
            row.note ? text(*row.note) : "",
        });
    }
    return encode(records);
}

std::string hourly(const ReportModel& model) {
    std::vector<std::vector<std::string>> records{
        {"hour_start", "cycles", "good_cycles", "slow_cycles", "down_cycles",
         "not_monitored_cycles", "internet_median_ms", "internet_p95_ms", "router_median_ms",
         "internet_loss_percent", "dns_failure_cycles", "ping_blocked_cycles",
         "speed_test_cycles"}};
    for (const auto& row : model.hours) {
        const auto& m = row.measurements;
        // Loss is a fraction in the model and a percentage in the file: 0.025 is written as 2.5.
        records.push_back({
            instant(row.start, model.settings.timeZone),
            std::to_string(m.cycles),
            std::to_string(count(row, CycleCategory::good)),
            std::to_string(count(row, CycleCategory::slow)),
            std::to_string(count(row, CycleCategory::down)),
            std::to_string(count(row, CycleCategory::unmonitored)),
            decimal(m.internetMedianMs),
            decimal(m.internetP95Ms),
            decimal(m.routerMedianMs),
            m.loss ? fixedText(*m.loss * 100, 1) : "",
            std::to_string(m.dnsFailureCycles),
            std::to_string(m.icmpBlockedCycles),
            std::to_string(m.speedTestCycles),
        });
    }
    return encode(records);
}

} // namespace skelvane::CSVWriter
