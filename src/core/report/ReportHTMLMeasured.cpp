/*
 * Writes the sections on latency, speed tests and how the measuring was done. The speed section
 * places the chart, if there is one, before its table and makes sure that the introduction appears
 * once. The methodology builds its sentences from the settings and takes two of them from the rule
 * functions below, which return plain text. Escaping happens where the methodology writes its
 * list, so those sentences must not be escaped earlier.
 */
#include "report/ReportFormat.h"
#include "report/ReportHTML.h"
#include "texts/FixedText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace skelvane::ReportHTML {

namespace {

// The content goes in as it is, so it must be finished HTML whose variable texts have already been
// escaped.
std::string keep(const std::string& content) {
    return "<div class=\"keep\">\n" + content + "</div>\n";
}

// Seconds and milliseconds of the settings, written with their fraction dropped.
std::string whole(double value) {
    return std::to_string(static_cast<std::int64_t>(value));
}

} // namespace

std::string degradation(const ReportModel& model) {
    const auto& m = model.degradation;
    // A missing loss figure is written out in words, because a zero would read as a line that lost
    // nothing.
    Rows rows{
        {"Internet round trip, median", ReportFormat::milliseconds(m.internetMedianMs)},
        {"Internet round trip, 95th percentile", ReportFormat::milliseconds(m.internetP95Ms)},
        {"Router round trip, median", ReportFormat::milliseconds(m.routerMedianMs)},
        {"Packet loss to the internet", m.loss ? ReportFormat::percent(*m.loss) : "not measured"},
        {"Cycles where names failed to resolve", std::to_string(m.dnsFailureCycles)},
    };
    // The rows for left-out cycles appear only when there were some. Their labels tell the reader
    // that the figures above do not include them.
    if (m.icmpBlockedCycles > 0) {
        rows.push_back({"Cycles where the network blocked ping (reached by HTTPS, left out of the "
                        "figures above)",
                        std::to_string(m.icmpBlockedCycles)});
    }
    if (m.speedTestCycles > 0) {
        rows.push_back({"Cycles during a speed test (left out of the figures above)",
                        std::to_string(m.speedTestCycles)});
    }
    return keep("<h2>Latency and loss</h2>\n<p>Measured while the internet was reachable, over " +
                std::to_string(m.cycles) + " monitoring cycles in the period.</p>\n" +
                table(std::nullopt, rows, false, false));
}

std::string speedTests(const ReportModel& model, std::string_view zone) {
    if (model.speedTests.empty()) {
        return keep("<h2>Speed tests</h2>\n<p>No speed tests in this period.</p>\n");
    }
    const auto& minimum = model.settings.minimumDownloadMbps;
    // The introduction is collected first because its place depends on the chart: it goes either
    // above the chart or at the head of the table.
    std::string intro = "<h2>Speed tests</h2>\n";
    // The comparison is written only when a minimum was entered. The plan name is free text and
    // may be absent, in which case its brackets go too.
    if (minimum) {
        const auto& plan = model.settings.planName;
        intro += "<p>Your minimum guaranteed download speed, as you entered it" +
                 (plan ? " (" + e(*plan) + ")" : std::string()) + ": " +
                 e(ReportFormat::mbps(minimum)) + ". " +
                 std::to_string(model.speedTestsBelowMinimum) + " of " +
                 std::to_string(model.speedTests.size()) +
                 " tests were below your minimum guaranteed speed.</p>\n";
        // With no such day the sentence is dropped, since a run of zero days would tell the reader
        // nothing.
        if (model.speedDaysAllBelowMinimum > 0) {
            intro += "<p>Days on which every test was below your minimum guaranteed speed: " +
                     std::to_string(model.speedDaysAllBelowMinimum) +
                     ". The longest run of successive such days: " +
                     std::to_string(model.longestRunOfSpeedDaysBelowMinimum) + ".</p>\n";
        }
    }
    std::string html;
    const std::string chart = speedChart(model);
    // The introduction moves into the chart's block, so the heading stays with the chart, and is
    // then cleared; otherwise the table would repeat it. With fewer than two downloads there is no
    // chart, and the introduction goes to the table unchanged.
    if (!chart.empty()) {
        html = keep(intro + chart);
        intro.clear();
    }
    std::vector<std::string> headings{"Time", "Download", "Upload"};
    // This heading and the cell added to each row below depend on the same condition. They must
    // change together, or the cells no longer line up with the headings.
    if (minimum) {
        headings.emplace_back("Against your minimum");
    }
    Rows rows;
    for (const auto& test : model.speedTests) {
        std::vector<std::string> row{ReportFormat::dateTime(test.time, zone),
                                     ReportFormat::mbps(test.downloadMbps),
                                     ReportFormat::mbps(test.uploadMbps)};
        if (minimum) {
            // Three outcomes are possible: an absent verdict leaves the cell empty, so such a test
            // is not reported as below the minimum.
            row.emplace_back(!test.meetsMinimum   ? ""
                             : *test.meetsMinimum ? "At or above"
                                                  : "Below your minimum guaranteed speed");
        }
        rows.push_back(std::move(row));
    }
    return html + keptTable(intro, headings, rows, false,
                            "<p class=\"note\">Speed tests use speedtest-cli on this computer. "
                            "Results over Wi-Fi can be lower than the line itself delivers.</p>\n");
}

std::string methodology(const ReportModel& model) {
    const ReportSettings& s = model.settings;
    // The wording for the default targets is written out by hand and chosen by comparing the whole
    // list. If the defaults change, this text must change with them, as the comparison would still
    // succeed. Any other list is named target by target.
    const std::string targets =
        s.internetTargets == ReportSettings::defaultTargets()
            ? "1 ping to each of three public DNS services on different networks (1.1.1.1, "
              "8.8.8.8 and 9.9.9.9)"
            : "1 ping to each of these public addresses: " + list(s.internetTargets);
    // The entries are plain text and are escaped when written out, so markup placed here would
    // show as characters. Numbers come from the settings so that the text follows them. The loss
    // share is rounded, not cut, because a share such as 0.29 times 100 falls just under 29 in
    // doubles and would otherwise read as 28%.
    const std::vector<std::string> items{
        "Every " + whole(s.cycleInterval) + " seconds (every " + whole(s.incidentInterval) +
            " seconds while a problem is open), this computer sends 3 pings to its router and " +
            targets +
            ". If none answers, it tries an HTTPS request, so a network that blocks ping is not "
            "counted as down.",
        "It also looks up a name through the computer's own DNS settings and directly through a "
        "public DNS server.",
        "Each cycle is judged on what it measured: provider fault when the router answers and the "
        "internet does not; router fault when the router does not answer either; DNS fault when "
        "addresses work and names do not; slow when the median internet round trip is over " +
            whole(s.thresholds.latencyMs) + " ms or " +
            std::to_string(std::llround(s.thresholds.internetLoss * 100)) +
            "% or more of that cycle's internet pings are lost.",
        sustainedLossRule(s),
        "An outage starts after " + std::to_string(s.rules.outageOpenCycles) +
            " failing cycles in a row and is timed from the first of them. A slowdown starts "
            "after " +
            std::to_string(s.rules.slowdownOpenCycles) +
            " slow cycles in a row. Either ends after " + std::to_string(s.rules.closeCycles) +
            " good cycles in a row and is timed to the first of them. Shorter drops are kept as "
            "brief drops, not outages.",
        "Sleep, the first " + whole(s.settleAfterWake) + " seconds after waking, the first " +
            whole(s.settleAfterNetworkChange) +
            " seconds after a network change, pauses, speed tests and any unexplained pause in "
            "the monitoring loop are recorded as not monitored. An incident that is open when "
            "monitoring stops ends at its last failing cycle, so unwatched time is never counted "
            "as downtime.",
        overnightSleepRule(),
        "The router could not be checked when the system did not give Skelvane ICMP access. "
        "Those outages are shown with the fault side unknown.",
        "This report shows what this computer could reach. A fault inside the computer or its "
        "Wi-Fi link can look like a router fault; a wired connection gives the clearest evidence.",
    };
    // The first entry gets a list of its own in one block with the heading, so the heading is
    // never left alone at the foot of a page. The other entries continue in a second list,
    // starting at index 1, which may break across pages.
    std::string html = keep("<h2>How this was measured</h2>\n<ul class=\"head-part\">\n<li>" +
                            e(items[0]) + "</li>\n</ul>\n");
    html += "<ul class=\"cont\">\n";
    for (std::size_t i = 1; i < items.size(); ++i) {
        html += "<li>" + e(items[i]) + "</li>\n";
    }
    return html + "</ul>\n";
}

std::string sustainedLossRule(const ReportSettings& settings) {
    const std::int64_t window = settings.thresholds.lossWindowPings;
    const auto& share = settings.thresholds.sustainedLoss;
    // An absent share means the check is off. One sentence says so, and none of the arithmetic
    // below is reached.
    if (!share) {
        return "The steady-loss check (loss over the last " + std::to_string(window) +
               " internet pings) was turned off.";
    }
    const double p = 100 * *share;
    // 0.07 is 7.000000000000001 percent in doubles: whole when it shows as whole.
    const std::string oneDecimal = fixedText(p, 1);
    // A share of 0.025 reads as 2.5%, while 0.07 first gives 7.0 and is then written as 7%.
    const std::string percentText =
        (oneDecimal.ends_with(".0") ? fixedText(p, 0) : oneDecimal) + "%";
    // The smallest count that reaches the share, rounded up. The tiny subtraction removes the
    // excess of doubles: 0.07 of 100 pings comes out just above 7, and rounding that up would
    // claim 8.
    const auto pings =
        static_cast<std::int64_t>(std::ceil(*share * static_cast<double>(window) - 0.000000001));
    // An empty target list counts as one target, which keeps the division below from dividing by
    // zero.
    const auto targets =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(settings.internetTargets.size()));
    // Division rounded up, since a part of a cycle takes a whole one: 100 pings to 3 targets need
    // 34 cycles.
    const std::int64_t cycles = (window + targets - 1) / targets;
    // The same number of cycles is turned into time at both paces. With 34 cycles, an interval of
    // 30 seconds gives 1020 seconds and one of 10 seconds gives 340.
    const std::string usual = ReportFormat::duration(settings.cycleInterval * cycles);
    const std::string open = ReportFormat::duration(cycles * settings.incidentInterval);
    // The delay at the start uses the usual pace, because no incident is open yet. The delay at
    // the end uses the pace of an open incident, because the slowdown itself is one by then.
    return "A cycle is also slow when " + percentText + " or more of the last " +
           std::to_string(window) + " internet pings were lost (" + std::to_string(pings) +
           " or more of them), even if its own pings answered. This catches a line that keeps "
           "losing a few percent of its traffic, which hurts calls but seldom fails a single "
           "cycle. Only cycles in which at least one internet ping answered count towards it, and "
           "it starts afresh after any time that was not monitored. The " +
           std::to_string(window) + " pings span " + std::to_string(cycles) + " cycles, about " +
           usual + " at the usual pace and about " + open +
           " while an incident is open, so a slowdown caused by steady loss is recorded as "
           "starting up to " +
           usual +
           " after the loss began (or after monitoring began, if later) and ending up to about " +
           open + " after it stopped.";
}

std::string overnightSleepRule() {
    using O = ReportModel::OvernightSleep;
    // The limits are read from the constants of the model, so this text follows a change to them.
    // Hours are cut to whole numbers, so a limit of 5400 seconds would read as 1 hour. The anchor
    // hour gets a leading zero below ten: 3 is written as 03:00.
    return "In Coverage, repeated overnight sleep is summarised rather than listed. A gap counts "
           "as overnight sleep when the log shows the computer asleep, it lasts " +
           std::to_string(static_cast<int>(O::minimum / 3600)) + " to " +
           std::to_string(static_cast<int>(O::maximum / 3600)) + " hours and it includes " +
           (O::anchorHour < 10 ? "0" : "") + std::to_string(O::anchorHour) +
           ":00 local time. When there are " + std::to_string(O::repeats) +
           " or more such gaps, they appear as one sentence giving how many there were, their "
           "median start and end times (to the nearest " +
           std::to_string(O::roundingMinutes) +
           " minutes), the earliest start, the latest end and their total length; with fewer, "
           "they are listed. Every other gap of a minute or more is listed with its date, time "
           "and reason. All gaps, listed or not, count in the coverage figure exactly.";
}

} // namespace skelvane::ReportHTML
