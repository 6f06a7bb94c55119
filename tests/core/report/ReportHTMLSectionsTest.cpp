/*
 * Checks the sections of the HTML report one at a time: summary, coverage, connection, incidents,
 * days, latency, speed tests and method. Most tests build a model over an empty period, set the
 * fields a section reads by hand, and compare the text it returns. Because the fields are set
 * after construction, the totals need not agree with each other, and a test shows only how a
 * section writes them. Small sections are compared whole; longer ones are searched for the parts
 * that vary.
 */
#include "report/ReportHTML.h"

#include "ReportFixture.h"
#include "report/ReportFormat.h"

#include <gtest/gtest.h>

using namespace skelvane;
using namespace skelvane::reportfixture;

namespace {

// Dates in table cells are joined with this character so that they do not break across lines. In
// failed output it looks like an ordinary space, so a difference there is easy to miss.
constexpr const char* nbsp = "\u00A0";

// The default is one summer week in London time, 604800 s long, and with no nation set the UK-only
// parts stay out.
ReportModel model(const char* start = "2026-07-01 00:00 +01",
                  const char* end = "2026-07-08 00:00 +01",
                  std::optional<UKNation> nation = std::nullopt) {
    return ReportModel(input(at(start), at(end)), settings("Europe/London", nation));
}

// Shares its name with the fixture's builder of stored incidents, but returns a finished table
// row. The two do not clash, as the fixture's version needs at least four arguments and this one
// takes two or three.
ReportModel::IncidentRow incident(Instant start, Instant end, Fault fault = Fault::provider) {
    ReportModel::IncidentRow row;
    // Only a slow fault makes a slowdown; each other fault makes an outage, so a caller need not
    // give the kind as well.
    row.kind = fault == Fault::slow ? IncidentKind::slowdown : IncidentKind::outage;
    row.fault = fault;
    row.start = start;
    row.end = end;
    row.duration = end - start;
    row.endReason = IncidentEnd::recovered;
    return row;
}

bool has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

} // namespace

TEST(ReportHTMLSectionsTest, SummaryShowsTheFiguresAndFaultRows) {
    ReportModel m = model();
    // The share is not worked out from the other fields here. It is set to a value that must be
    // rounded: 0.9923 reads 99.2%.
    m.coverage.share = 0.9923;
    m.summary.outages = 1;
    m.summary.downtimeSeconds = 3660;
    m.summary.longestOutageSeconds = 3660;
    m.summary.byFault = {{Fault::provider, 1, 3660}};
    m.summary.slowdowns = 1;
    m.summary.slowdownSeconds = 300;
    m.summary.downBlips = 4;
    // One outage is written in the singular, and one slowdown carries its own length, "slowdown, 5
    // min". 3660 s reads "1 h 1 min" both as the total and as the longest. The row for brief slow
    // spells stays in the table with a 0, although nothing was set for it.
    EXPECT_EQ(ReportHTML::summary(m),
              "<div class=\"keep\">\n<h2 class=\"first\">Summary</h2>\n<div class=\"figures\">\n"
              "<div class=\"figure\"><div class=\"value\">99.2%</div><div class=\"label\">of the "
              "period monitored</div></div>\n"
              "<div class=\"figure\"><div class=\"value\">1</div><div class=\"label\">outage</div>"
              "</div>\n"
              "<div class=\"figure\"><div class=\"value\">1 h 1 min</div><div class=\"label\">"
              "total downtime</div></div>\n"
              "<div class=\"figure\"><div class=\"value\">1 h 1 min</div><div class=\"label\">"
              "longest outage</div></div>\n"
              "<div class=\"figure\"><div class=\"value\">1</div><div class=\"label\">slowdown, "
              "5 min</div></div>\n</div>\n<table>\n<tbody>\n"
              "<tr><th scope=\"row\">Outages: Provider (router fine, internet unreachable)</th>"
              "<td>1, 1 h 1 min</td></tr>\n"
              "<tr><th scope=\"row\">Brief drops under the outage threshold</th><td>4</td></tr>\n"
              "<tr><th scope=\"row\">Brief slow spells under the slowdown threshold</th><td>0</td>"
              "</tr>\n</tbody>\n</table>\n</div>\n");

    const struct {
        int slowdowns;
        double seconds;
        const char* label;
    } cases[] = {{0, 0, ">slowdowns<"}, {3, 7500, ">slowdowns, 2 h 5 min in all<"}};
    // Zero slowdowns drop the length, and several add "in all", as the 7500 s (2 h 5 min) are then
    // a sum. Neither model has an outage, so both must also say "0 outages" and give the longest
    // outage as "None", not as 0 s.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slowdowns);
        ReportModel n = model();
        n.summary.slowdowns = c.slowdowns;
        n.summary.slowdownSeconds = c.seconds;
        const std::string html = ReportHTML::summary(n);
        EXPECT_TRUE(has(html, c.label));
        EXPECT_TRUE(has(html, "\"value\">0</div><div class=\"label\">outages<"));
        EXPECT_TRUE(has(html, "\"value\">None</div><div class=\"label\">longest outage<"));
    }
}

TEST(ReportHTMLSectionsTest, CoverageListsGapsOrSaysThereAreNone) {
    ReportModel m = model();
    m.coverage.share = 0.5;
    // Half of the 604800 s week, which reads "3 d 12 h" and agrees with the share of 50.0%.
    m.coverage.monitoredSeconds = 302400;
    m.coverage.shortGapCount = 1;
    // Drops whatever gaps the constructor listed for a period without samples, so that the section
    // has none to show.
    m.coverage.listedGaps.clear();
    EXPECT_EQ(ReportHTML::coverage(m, "Europe/London"),
              "<div class=\"keep\">\n<h2>Coverage</h2>\n<p>Skelvane monitored this connection for "
              "3 d 12 h, 50.0% of the period. Time that was not monitored is counted neither as "
              "up nor as down.</p>\n<p>No gaps of a minute or more.</p>\n<p class=\"note\">1 "
              "shorter gap (under a minute) is counted in the coverage but not listed.</p>\n"
              "</div>\n");

    // The fields are the number of nights asleep, the nights in the period, the median start and
    // end, the earliest start, the latest end, and the total in seconds. Clock times are minutes
    // from midnight, so a start before midnight is negative: -20 is 23:40.
    m.coverage.overnightSleep = ReportModel::OvernightSleep{3, 7, -20, 425, -60, 480, 90000};
    m.coverage.shortGapCount = 3;
    const std::string none = ReportHTML::coverage(m, "Europe/London");
    EXPECT_TRUE(has(none, "<p>The computer was asleep overnight on 3 of the 7 nights,"));
    // Once the overnight sentence has reported some gaps, "No gaps" would contradict it, so the
    // wording changes to "No other gaps". The note on shorter gaps also turns plural.
    EXPECT_TRUE(has(none, "<p>No other gaps of a minute or more.</p>\n<p class=\"note\">3 "
                          "shorter gaps (under a minute) are counted in the coverage but not "
                          "listed.</p>\n</div>\n"));

    m.coverage.listedGaps = {
        {TimeSpan(at("2026-07-06 14:05:09 +01"), at("2026-07-06 15:10:09 +01")),
         ReportModel::GapReason::paused}};
    const std::string listed = ReportHTML::coverage(m, "Europe/London");
    // The table gets the heading "Other gaps" only because the overnight sentence stands above it.
    EXPECT_TRUE(has(listed, "</p>\n<h3>Other gaps</h3>\n<table>\n<thead><tr><th>From</th><th>To"
                            "</th><th>Length</th><th>Reason</th></tr></thead>\n"));
    // The period lies within one year, so the cells leave the year out. From 14:05:09 to 15:10:09
    // is 3900 s, which reads "1 h 5 min". The time follows an ordinary space, so a narrow cell can
    // break there.
    EXPECT_TRUE(has(listed, std::string("<tr><td>Mon") + nbsp + "6" + nbsp +
                                "Jul, 14:05:09</td>"
                                "<td>Mon" +
                                nbsp + "6" + nbsp +
                                "Jul, 15:10:09</td><td>1 h 5 min"
                                "</td><td>Monitoring paused</td></tr>\n"));
}

TEST(ReportHTMLSectionsTest, DateCellsCarryTheYearOnlyAcrossYears) {
    const Instant t = at("2026-12-30 08:00 +00");
    // This period runs into the next year, so the day and month alone could be unclear and the
    // year is added.
    EXPECT_EQ(ReportHTML::dateCell(t,
                                   TimeSpan(at("2026-12-28 00:00 +00"), at("2027-01-04 00:00 +00")),
                                   "Europe/London"),
              std::string("Wed") + nbsp + "30" + nbsp + "Dec" + nbsp + "2026, 08:00:00");
    // The end is exclusive: a period ending at midnight on 1 January lies in one year.
    EXPECT_EQ(ReportHTML::dateCell(t,
                                   TimeSpan(at("2026-12-01 00:00 +00"), at("2027-01-01 00:00 +00")),
                                   "Europe/London"),
              std::string("Wed") + nbsp + "30" + nbsp + "Dec, 08:00:00");
    EXPECT_EQ(ReportHTML::noBreakDate("no comma here"), "no comma here");
    // The last comma marks where the time begins. Each space before it becomes a no-break space,
    // even the one after an earlier comma, and those after it stay ordinary. Text without a comma,
    // as in the case above, is returned unchanged.
    EXPECT_EQ(ReportHTML::noBreakDate("a b, c, d e"),
              std::string("a") + nbsp + "b," + nbsp + "c, d e");
}

TEST(ReportHTMLSectionsTest, OvernightSentenceWrapsClockTimes) {
    // Minutes wrap around the day: 1435 is 23:55, and -5 is 1440 - 5 = 1435, so it is 23:55 too.
    // 485 is 08:05. The total of 12 * 30000 = 360000 s is 4 days and 4 hours.
    EXPECT_EQ(ReportHTML::overnightSentence({12, 14, 1435, 420, -5, 485, 12 * 30000}),
              "The computer was asleep overnight on 12 of the 14 nights, usually from 23:55 to "
              "07:00 (median times; the earliest began at 23:55, the latest ended at 08:05), 4 d "
              "4 h in all. These nights count in the coverage above and are not listed one by "
              "one.");
    // With more sleeps than nights, "5 of the 4 nights" would make no sense, so the total number
    // of nights is left out.
    EXPECT_TRUE(ReportHTML::overnightSentence({5, 4, 0, 0, 0, 0, 0})
                    .starts_with("The computer was asleep overnight on 5 nights,"));
}

TEST(ReportHTMLSectionsTest, ConnectionNamesLinksAndFlagsTunnels) {
    ReportModel m = model();
    EXPECT_EQ(ReportHTML::network(m), "<div class=\"keep\">\n<h2>Connection</h2>\n<p>No "
                                      "connection details were recorded for this period.</p>\n"
                                      "</div>\n");
    m.tunnelActive = true;
    // The first four kinds have a name for the reader; "none" has not, and is printed as it
    // stands.
    for (const char* kind : {"wifi", "ethernet", "cellular", "other", "none"}) {
        NetworkContext c;
        c.linkKind = kind;
        c.interface = "if0";
        m.networks.push_back(c);
    }
    // Only the first network has a name and a gateway. The missing values must still give empty
    // cells, or the columns of its row would shift.
    m.networks[0].ssid = "Home";
    m.networks[0].gateway = "192.0.2.1";
    const std::string html = ReportHTML::network(m);
    EXPECT_TRUE(has(html, "<tr><td>Wi-Fi</td><td>if0</td><td>Home</td><td>192.0.2.1</td><td></td>"
                          "<td></td></tr>\n<tr><td>Ethernet</td>"));
    EXPECT_TRUE(has(html, "<tr><td>Mobile data</td>"));
    EXPECT_TRUE(has(html, "<tr><td>Other</td>"));
    EXPECT_TRUE(has(html, "<tr><td>none</td>"));
    // The flag is fixed text: its apostrophes stay as they are.
    EXPECT_TRUE(has(html, "</table>\n<p class=\"flag\">A VPN or a local DNS proxy (such as "
                          "Cloudflare WARP) was in use for some or all of this period. While it "
                          "was on, the computer's own DNS check tested"));
}

TEST(ReportHTMLSectionsTest, IncidentsTableFollowsTheNationAndTheFaults) {
    ReportModel m = model();
    EXPECT_EQ(ReportHTML::incidents(m, "Europe/London"),
              "<div class=\"keep\">\n<h2>Incidents</h2>\n<p>No outages or slowdowns in this "
              "period.</p>\n</div>\n");

    // Three rows cover the ways an end is written: on the same day, past midnight, and not yet
    // reached. Their faults also differ, as the note under the table explains only the faults that
    // occur.
    auto sameDay = incident(at("2026-07-02 10:00 +01"), at("2026-07-02 10:30 +01"), Fault::router);
    sameDay.reportedAt = at("2026-07-02 10:10 +01");
    // Set although no nation is: without one the column is left out, so this 0 must not appear in
    // the first table.
    sameDay.fullWorkingDaysAfterReport = 0;
    sameDay.note = "Call ref 7";
    auto overnight = incident(at("2026-07-03 23:58 +01"), at("2026-07-04 00:03 +01"));
    auto open = incident(at("2026-07-05 09:00 +01"), at("2026-07-05 09:20 +01"), Fault::thisMac);
    // The helper set the end reason to recovered; the open flag must override it, leave the end
    // cell empty and still show the length so far.
    open.isOpen = true;
    m.incidents = {sameDay, overnight, open};
    const std::string html = ReportHTML::incidents(m, "Europe/London");
    // A std::string copy, because a string literal and a plain char pointer cannot be joined with
    // +.
    const std::string d = nbsp;
    EXPECT_TRUE(has(html, "<h2>Incidents</h2>\n<table class=\"wide\">\n<thead><tr><th>Started</th>"
                          "<th>Ended</th><th>Length</th><th>Type</th><th>Fault</th><th>How it "
                          "ended</th><th>Reported to provider</th><th>Note</th></tr></thead>\n"));
    EXPECT_TRUE(
        has(html, "<tr><td>Thu" + d + "2" + d +
                      "Jul, 10:00:00</td><td>10:30:00</td><td>"
                      "30 min</td><td>Outage</td><td>Router or home network</td><td>Recovered"
                      "</td><td>Thu" +
                      d + "2" + d +
                      "Jul, 10:10:00</td><td>Call ref 7</td>"
                      "</tr>\n"));
    // This incident lasts only 5 minutes but crosses midnight, so the end carries its own date; a
    // bare 00:03:00 would seem to come before the start.
    EXPECT_TRUE(has(html, "<td>Fri" + d + "3" + d + "Jul, 23:58:00</td><td>Sat" + d + "4" + d +
                              "Jul, 00:03:00</td>"));
    EXPECT_TRUE(
        has(html, "<td>Sun" + d + "5" + d +
                      "Jul, 09:00:00</td><td></td><td>20 min</td>"
                      "<td>Outage</td><td>This computer</td><td>Still going when the report "
                      "was made</td><td></td><td></td></tr>\n"));
    EXPECT_TRUE(has(html, "<p class=\"note\">Provider: the router answered and the internet did "
                          "not. Router or home network: the router did not answer either. This "
                          "computer: this computer had no network connection. An end time alone "
                          "is on the same day as the start.</p>\n</div>\n"));

    // Setting a nation adds the column for working days, even though the model was built without
    // one: the section reads the setting when it is rendered.
    m.settings.ukNation = UKNation::englandAndWales;
    m.incidents = {sameDay,
                   incident(at("2026-07-06 10:00 +01"), at("2026-07-06 11:00 +01"), Fault::slow)};
    m.incidents[1].kind = IncidentKind::slowdown;
    const std::string uk = ReportHTML::incidents(m, "Europe/London");
    EXPECT_TRUE(has(uk, "<th>Reported to provider</th><th>Working days to fix</th><th>Note</th>"));
    // Zero full working days is a result and is written as 0. It differs from no figure at all,
    // which leaves the cell empty, as in the slowdown row.
    EXPECT_TRUE(has(uk, "10:10:00</td><td>0</td><td>Call ref 7</td>"));
    EXPECT_TRUE(has(uk, "<td>Slowdown</td><td>Slow or lossy</td><td>Recovered</td><td></td>"
                        "<td></td><td></td></tr>"));
    // The router is now the only fault of the outages, so the explanations of the others are gone.
    // A slow fault gets none, and the sentence on working days is added because its column is
    // present.
    EXPECT_TRUE(has(uk, "<p class=\"note\">Router or home network: the router did not answer "
                        "either. An end time alone is on the same day as the start. Working days "
                        "to fix: full working days from report to fix, counted only when the fix "
                        "was seen.</p>\n"));
}

TEST(ReportHTMLSectionsTest, IncidentsTableCutsAHugeNote) {
    ReportModel m = model();
    auto noted = incident(at("2026-07-02 10:00 +01"), at("2026-07-02 10:30 +01"));
    noted.note = std::string(1'000'000, 'x');
    m.incidents = {noted};
    const std::string html = ReportHTML::incidents(m, "Europe/London");
    // The cell must match the shared cutting rule and not a limit of its own, so a change to the
    // length of shown notes needs no edit here.
    EXPECT_TRUE(has(html, "<td>" + ReportFormat::shownNote(*noted.note) + "</td>"));
    // Guards the size of the whole section: the first check alone would still pass if the full
    // note were also written somewhere else.
    EXPECT_LT(html.size(), 10'000u);
}

TEST(ReportHTMLSectionsTest, DaysAndLatencyTables) {
    ReportModel m = model();
    // 86000 s is 23 h 53 min and 20 s, and the odd seconds are dropped.
    m.days = {{at("2026-07-06 00:00 +01"), 86000, 600, 2, 7200}};
    EXPECT_EQ(ReportHTML::days(m, "Europe/London"),
              "<div class=\"keep\">\n<h2>Day by day</h2>\n<table>\n<thead><tr><th>Day</th><th>"
              "Monitored</th><th>Downtime</th><th>Outages started</th><th>Slow</th></tr></thead>\n"
              "<tbody>\n<tr><td>Mon 6 Jul 2026</td><td>23 h 53 min</td><td>10 min</td><td>2</td>"
              "<td>2 h</td></tr>\n</tbody>\n</table>\n</div>\n");

    // In order these are the cycles measured, the median and 95th percentile of the internet round
    // trip, the router's median, the loss, the cycles with failed names, and two counts of cycles
    // left out. The router has no figure and reads "not measured"; the two zero counts give no
    // rows at all.
    m.degradation = {1200, 18.25, 64, std::nullopt, 0.0123, 3, 0, 0};
    const std::string plain = ReportHTML::degradation(m);
    EXPECT_EQ(plain, "<div class=\"keep\">\n<h2>Latency and loss</h2>\n<p>Measured while the "
                     "internet was reachable, over 1200 monitoring cycles in the period.</p>\n"
                     "<table>\n<tbody>\n<tr><th scope=\"row\">Internet round trip, median</th><td>"
                     "18 ms</td></tr>\n<tr><th scope=\"row\">Internet round trip, 95th percentile"
                     "</th><td>64 ms</td></tr>\n<tr><th scope=\"row\">Router round trip, median"
                     "</th><td>not measured</td></tr>\n<tr><th scope=\"row\">Packet loss to the "
                     "internet</th><td>1.2%</td></tr>\n<tr><th scope=\"row\">Cycles where names "
                     "failed to resolve</th><td>3</td></tr>\n</tbody>\n</table>\n</div>\n");
    // No loss figure is different from a loss of 0, so it reads "not measured". With counts above
    // zero the two rows on excluded cycles appear, at the end of the table.
    m.degradation.loss = std::nullopt;
    m.degradation.icmpBlockedCycles = 5;
    m.degradation.speedTestCycles = 2;
    const std::string special = ReportHTML::degradation(m);
    EXPECT_TRUE(has(special, "internet</th><td>not measured</td>"));
    EXPECT_TRUE(has(special, "<tr><th scope=\"row\">Cycles where the network blocked ping "
                             "(reached by HTTPS, left out of the figures above)</th><td>5</td>"
                             "</tr>\n<tr><th scope=\"row\">Cycles during a speed test (left out "
                             "of the figures above)</th><td>2</td></tr>\n</tbody>"));
}

TEST(ReportHTMLSectionsTest, SpeedTestsSection) {
    ReportModel m = model();
    EXPECT_EQ(ReportHTML::speedTests(m, "Europe/London"),
              "<div class=\"keep\">\n<h2>Speed tests</h2>\n<p>No speed tests in this period.</p>\n"
              "</div>\n");

    // One test: no chart, so the intro leads the table.
    m.speedTests = {{at("2026-07-02 12:00 +01"), 80, 20, std::nullopt}};
    // Without a minimum speed there is no intro, no column for the verdict and no chart, as a
    // single test cannot make one. The heading, the table and the note then share one block.
    EXPECT_EQ(ReportHTML::speedTests(m, "Europe/London"),
              "<div class=\"keep\">\n<h2>Speed tests</h2>\n<table>\n<thead><tr><th>Time</th><th>"
              "Download</th><th>Upload</th></tr></thead>\n<tbody>\n<tr><td>Thu 2 Jul 2026, "
              "12:00:00</td><td>80 Mbps</td><td>20 Mbps</td></tr>\n</tbody>\n</table>\n<p "
              "class=\"note\">Speed tests use speedtest-cli on this computer. Results over Wi-Fi "
              "can be lower than the line itself delivers.</p>\n</div>\n");

    m.settings.minimumDownloadMbps = 50;
    m.settings.planName = "Fibre & more";
    // The three verdicts are below the minimum, at or above it, and unknown. Two tests have a
    // download figure, which is just enough for the chart to be drawn.
    m.speedTests = {{at("2026-07-02 12:00 +01"), 36, 9.5, false},
                    {at("2026-07-03 12:00 +01"), 60, std::nullopt, true},
                    {at("2026-07-04 12:00 +01"), std::nullopt, 9, std::nullopt}};
    // These counts are set by hand because the tests were added after the model was built. The
    // section reports them as given.
    m.speedTestsBelowMinimum = 1;
    m.speedDaysAllBelowMinimum = 1;
    m.longestRunOfSpeedDaysBelowMinimum = 1;
    const std::string html = ReportHTML::speedTests(m, "Europe/London");
    // The 3 in "1 of 3 tests" counts all the listed tests, including the one without a download
    // figure. The plan name comes from the user, so its ampersand must be escaped.
    EXPECT_TRUE(html.starts_with(
        "<div class=\"keep\">\n<h2>Speed tests</h2>\n<p>Your minimum guaranteed download speed, "
        "as you entered it (Fibre &amp; more): 50 Mbps. 1 of 3 tests were below your minimum "
        "guaranteed speed.</p>\n<p>Days on which every test was below your minimum guaranteed "
        "speed: 1. The longest run of successive such days: 1.</p>\n<figure>\n<svg "));
    // The chart's block ends before the table, which then has no lead.
    EXPECT_TRUE(has(html, "</figure>\n</div>\n<div class=\"keep\">\n<table>\n<thead><tr><th>Time"
                          "</th><th>Download</th><th>Upload</th><th>Against your minimum</th>"));
    EXPECT_TRUE(has(html, "<td>36 Mbps</td><td>9.5 Mbps</td><td>Below your minimum guaranteed "
                          "speed</td>"));
    EXPECT_TRUE(has(html, "<td>60 Mbps</td><td>not measured</td><td>At or above</td>"));
    // An upload of 9 is under 10 and keeps its decimal, while 36 and 60 do not. An unknown verdict
    // leaves its cell empty, so that a test without a download figure is neither praised nor
    // blamed.
    EXPECT_TRUE(has(html, "<td>not measured</td><td>9.0 Mbps</td><td></td></tr>"));
}

TEST(ReportHTMLSectionsTest, MethodologyDescribesTheSettings) {
    ReportModel m = model();
    m.settings.cycleInterval = 10.9; // written with the fraction dropped
    const std::string html = ReportHTML::methodology(m);
    // The first item has a list of its own, inside the block with the heading, and the other items
    // follow in a second list. Splitting it this way keeps the heading together with at least one
    // item.
    EXPECT_TRUE(html.starts_with(
        "<div class=\"keep\">\n<h2>How this was measured</h2>\n<ul class=\"head-part\">\n<li>"
        "Every 10 seconds (every 2 seconds while a problem is open), this computer sends 3 pings "
        "to its router and 1 ping to each of three public DNS services on different networks "
        "(1.1.1.1, 8.8.8.8 and 9.9.9.9). If none answers, it tries an HTTPS request, so a "
        "network that blocks ping is not counted as down.</li>\n</ul>\n</div>\n<ul class=\"cont\">"
        "\n<li>It also looks up a name through the computer&#39;s own DNS settings"));
    EXPECT_TRUE(has(html, "slow when the median internet round trip is over 150 ms or 50% or more "
                          "of that cycle&#39;s internet pings are lost.</li>\n"));
    // This and the next check tie the text to the settings: the 60 and 15 seconds come from the
    // fixture, and the 2 failing cycles from the standard incident rules.
    EXPECT_TRUE(has(html, "<li>An outage starts after 2 failing cycles in a row"));
    EXPECT_TRUE(has(html, "<li>Sleep, the first 60 seconds after waking, the first 15 seconds "
                          "after a network change,"));
    EXPECT_TRUE(html.ends_with("a wired connection gives the clearest evidence.</li>\n</ul>\n"));
    // Counting the items catches one that is added or lost between the pieces checked above.
    std::size_t items = 0;
    for (auto at = html.find("<li>"); at != std::string::npos; at = html.find("<li>", at + 1)) {
        ++items;
    }
    EXPECT_EQ(items, 9u);

    // The first set has other targets, the second the usual three in a different order. Both must
    // be listed as given, as the sentence about three public DNS services is written only for the
    // usual list in its usual order.
    for (const std::vector<std::string>& targets :
         {std::vector<std::string>{"1.1.1.1", "192.0.2.10"},
          std::vector<std::string>{"8.8.8.8", "1.1.1.1", "9.9.9.9"}}) {
        m.settings.internetTargets = targets;
        EXPECT_TRUE(has(ReportHTML::methodology(m),
                        "its router and 1 ping to each of these public addresses: " +
                            ReportHTML::list(targets) + ". If none answers,"));
    }
}

TEST(ReportHTMLSectionsTest, SteadyLossSentence) {
    ReportSettings s = settings();
    // The threshold of 3% of 90 pings is 2.7, so it takes 3 lost. With 3 targets, 90 pings span 30
    // cycles: at 10 s each that is 300 s or 5 min, and at 2 s each while an incident is open, 60 s
    // or 1 min. These two times give the delays at the start and the end of a slowdown.
    EXPECT_EQ(ReportHTML::sustainedLossRule(s),
              "A cycle is also slow when 3% or more of the last 90 internet pings were lost (3 or "
              "more of them), even if its own pings answered. This catches a line that keeps "
              "losing a few percent of its traffic, which hurts calls but seldom fails a single "
              "cycle. Only cycles in which at least one internet ping answered count towards it, "
              "and it starts afresh after any time that was not monitored. The 90 pings span 30 "
              "cycles, about 5 min at the usual pace and about 1 min while an incident is open, "
              "so a slowdown caused by steady loss is recorded as starting up to 5 min after the "
              "loss began (or after monitoring began, if later) and ending up to about 1 min "
              "after it stopped.");
    // The number of pings is rounded up, since a part of a ping cannot be lost: 7% of 90 is 6.3
    // and 7.5% is 6.75, and both need 7. The percentage itself keeps its fraction and drops it
    // only when it is whole.
    const struct {
        double share;
        const char* start;
    } cases[] = {{0.5, "when 50% or more of the last 90 internet pings were lost (45 or more"},
                 {0.07, "when 7% or more of the last 90 internet pings were lost (7 or more"},
                 {0.075, "when 7.5% or more of the last 90 internet pings were lost (7 or more"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        s.thresholds.sustainedLoss = c.share;
        EXPECT_TRUE(has(ReportHTML::sustainedLossRule(s), c.start));
    }
    s.internetTargets.clear(); // the model keeps whatever it is given: no targets divide by 1
    // Counted as one ping per cycle, 90 pings take 90 cycles, and at 10 s each that is 900 s or 15
    // min.
    EXPECT_TRUE(has(ReportHTML::sustainedLossRule(s), "The 90 pings span 90 cycles, about 15 min"));
    s.thresholds.sustainedLoss = std::nullopt;
    // Without a threshold the rule is not left out. One sentence says the check was off, so a
    // reader does not take a missing steady-loss slowdown as proof that there was no such loss.
    EXPECT_EQ(ReportHTML::sustainedLossRule(s),
              "The steady-loss check (loss over the last 90 internet pings) was turned off.");
}

TEST(ReportHTMLSectionsTest, OvernightRuleNamesTheConstants) {
    // The function takes no model, so the text is the same for each report. The limits it states
    // (3 to 16 hours, 03:00, at least 3 such gaps, the nearest 5 minutes) are written out here,
    // and a change to one of them must be made in this text too.
    EXPECT_EQ(ReportHTML::overnightSleepRule(),
              "In Coverage, repeated overnight sleep is summarised rather than listed. A gap "
              "counts as overnight sleep when the log shows the computer asleep, it lasts 3 to 16 "
              "hours and it includes 03:00 local time. When there are 3 or more such gaps, they "
              "appear as one sentence giving how many there were, their median start and end "
              "times (to the nearest 5 minutes), the earliest start, the latest end and their "
              "total length; with fewer, they are listed. Every other gap of a minute or more is "
              "listed with its date, time and reason. All gaps, listed or not, count in the "
              "coverage figure exactly.");
}
