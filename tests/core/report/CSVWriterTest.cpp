/*
 * Checks the CSV export of a report, from single fields up to whole files. text guards a value
 * against being read as a formula, field adds the quotes that CSV needs, and encode joins fields
 * with commas and ends each row with CRLF. incidents and hourly put a fixed header in front of one
 * line per row. The tests fill the rows of an otherwise empty model by hand, so the expected lines
 * depend on the writer and not on how the model computes its figures.
 */
#include "report/CSVWriter.h"

#include "ReportFixture.h"

#include <gtest/gtest.h>

using namespace skelvane;
using namespace skelvane::reportfixture;

namespace {

// The zone decides the offset written behind each time. In this July week Europe/London is at
// +01:00.
ReportModel emptyModel(const std::string& zone = "Europe/London") {
    return ReportModel(input(at("2026-07-01 00:00 +01"), at("2026-07-08 00:00 +01")),
                       settings(zone));
}

// An ended outage by default; the tests change single fields to reach other cases. The end is
// derived from start and duration, so the three agree.
ReportModel::IncidentRow row(Instant start, double duration) {
    ReportModel::IncidentRow r;
    r.id = 1;
    r.kind = IncidentKind::outage;
    r.fault = Fault::provider;
    r.start = start;
    r.end = start + duration;
    r.duration = duration;
    r.endReason = IncidentEnd::recovered;
    return r;
}

const char* incidentsHeader = "start,end,duration_seconds,duration,type,fault,how_it_ended,"
                              "reported_to_provider_at,full_working_days_from_report_to_fix,note"
                              "\r\n";

} // namespace

TEST(CSVWriterTest, GuardsFormulasInTheNote) {
    // The first character alone decides. =, +, -, @, tab and carriage return get an apostrophe in
    // front, while a line feed or a space does not, even with = behind it. "\r\nx" is guarded
    // because of its carriage return.
    const struct {
        const char* value;
        const char* guarded;
    } cases[] = {
        {"=SUM(A1)", "'=SUM(A1)"},
        {"-5 min", "'-5 min"},
        {"+44 20", "'+44 20"},
        {"@home", "'@home"},
        {"\tx", "'\tx"},
        {"\rx", "'\rx"},
        {"\r\nx", "'\r\nx"},
        {"\nx", "\nx"},
        {" =1", " =1"},
        {"", ""},
        {"Ref 123", "Ref 123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(CSVWriter::text(c.value), c.guarded);
    }
}

TEST(CSVWriterTest, QuotesFieldsThatNeedIt) {
    EXPECT_EQ(CSVWriter::field("plain"), "plain");
    EXPECT_EQ(CSVWriter::field(""), "");
    EXPECT_EQ(CSVWriter::field("Ref 123, engineer booked"), "\"Ref 123, engineer booked\"");
    // Inner quotes are doubled and the whole field is quoted. A lone carriage return or line feed
    // also calls for quotes, as either could end the row for a reader.
    EXPECT_EQ(CSVWriter::field("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CSVWriter::field("a\nb"), "\"a\nb\"");
    EXPECT_EQ(CSVWriter::field("a\rb"), "\"a\rb\"");
    EXPECT_EQ(CSVWriter::field("a\r\nb"), "\"a\r\nb\"");
    EXPECT_EQ(CSVWriter::encode({{"a", "b,c"}, {"", "d"}}), "a,\"b,c\"\r\n,d\r\n");
}

TEST(CSVWriterTest, ModelsWithoutRowsGiveTheHeaderAlone) {
    const ReportModel m = emptyModel();
    EXPECT_EQ(CSVWriter::incidents(m), incidentsHeader);
    EXPECT_EQ(CSVWriter::hourly(m),
              "hour_start,cycles,good_cycles,slow_cycles,down_cycles,not_monitored_cycles,"
              "internet_median_ms,internet_p95_ms,router_median_ms,internet_loss_percent,"
              "dns_failure_cycles,ping_blocked_cycles,speed_test_cycles\r\n");
}

TEST(CSVWriterTest, WritesOneLinePerIncident) {
    ReportModel m = emptyModel();
    // Times drop their fraction while durations round: 15:05:09.75 is written as 15:05:09, and
    // 90.5 s as 91. The end, 15:06:40.25, is computed before its fraction is dropped.
    auto closed = row(at("2026-07-02 15:05:09 +01") + 0.75, 90.5);
    closed.reportedAt = at("2026-07-02 16:00 +01");
    closed.fullWorkingDaysAfterReport = 2;
    // The note is guarded first and quoted second, so the apostrophe ends up inside the quotes.
    closed.note = "=HYPERLINK(\"x\"), call back";
    auto noReason = row(at("2026-07-03 10:00 +01"), 90.49);
    noReason.kind = IncidentKind::slowdown;
    noReason.fault = Fault::slow;
    noReason.endReason = std::nullopt;
    noReason.reportedAt = at("2026-07-03 11:00 +01"); // reported, but no count from the model
    auto open = row(at("2026-07-04 09:00 +01"), 600);
    // isOpen takes precedence over the end and the reason that row() filled in: the end column
    // stays empty and how_it_ended says open.
    open.isOpen = true;
    open.fault = Fault::thisMac;
    m.incidents = {closed, noReason, open};
    EXPECT_EQ(CSVWriter::incidents(m),
              std::string(incidentsHeader) +
                  "2026-07-02T15:05:09+01:00,2026-07-02T15:06:40+01:00,91,1 min,outage,provider,"
                  "recovered,2026-07-02T16:00:00+01:00,2,\"'=HYPERLINK(\"\"x\"\"), call back\"\r\n"
                  "2026-07-03T10:00:00+01:00,2026-07-03T10:01:30+01:00,90,1 min,slowdown,slow,,"
                  "2026-07-03T11:00:00+01:00,,\r\n"
                  "2026-07-04T09:00:00+01:00,,600,10 min,outage,thisMac,open,,,\r\n");
}

TEST(CSVWriterTest, WritesZeroOffsetsAsZ) {
    // UTC is written as Z, not as +00:00.
    ReportModel m = emptyModel("UTC");
    m.incidents = {row(at("2026-07-02 15:05:09 +00"), 60)};
    EXPECT_NE(CSVWriter::incidents(m).find("2026-07-02T15:05:09Z,2026-07-02T15:06:09Z,60,"),
              std::string::npos);
}

TEST(CSVWriterTest, WritesOneLinePerHour) {
    ReportModel m = emptyModel();
    ReportModel::HourRow full;
    full.start = at("2026-07-02 15:00 +01");
    // Categories missing from the map are written as 0. The cycles column comes from the
    // measurements, so it shows 345 although these two counts add up to 340.
    full.counts = {{CycleCategory::good, 300}, {CycleCategory::slow, 40}};
    full.measurements.cycles = 345;
    full.measurements.internetMedianMs = 12.34;
    full.measurements.internetP95Ms = 40.06;
    // Loss is a fraction in the model and a percentage in the file: 0.0421 becomes 4.2.
    // Measurements have one decimal, so 40.06 becomes 40.1, and an absent one leaves its column
    // empty, unlike a count of 0.
    full.measurements.loss = 0.0421;
    full.measurements.dnsFailureCycles = 2;
    full.measurements.icmpBlockedCycles = 1;
    full.measurements.speedTestCycles = 4;
    ReportModel::HourRow bare;
    bare.start = at("2026-07-02 16:00 +01");
    bare.counts = {{CycleCategory::down, 3}, {CycleCategory::unmonitored, 7}};
    bare.measurements.cycles = 10;
    bare.measurements.routerMedianMs = 1.96;
    m.hours = {full, bare};
    const std::string csv = CSVWriter::hourly(m);
    // The first CRLF ends the header, so the comparison starts at the first data row.
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2),
              "2026-07-02T15:00:00+01:00,345,300,40,0,0,12.3,40.1,,4.2,2,1,4\r\n"
              "2026-07-02T16:00:00+01:00,10,0,0,3,7,,,2.0,,0,0,0\r\n");
}
