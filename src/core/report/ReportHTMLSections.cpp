/*
 * Turns the model's totals, gaps, networks, incidents and days into their report sections. Apart
 * from the summary, the sections fill rows of plain text and hand them to keptTable with a lead
 * and a closing note, which are already HTML. Coverage, connection and incidents return a short
 * block with a sentence when they have nothing to list. The functions keep no state between calls;
 * what they share is the set of small helpers at the top.
 */
#include "report/ReportFormat.h"
#include "report/ReportHTML.h"
#include "texts/JoinedText.h"
#include "texts/ZonedCalendar.h"

#include <array>
#include <cstdio>

namespace skelvane::ReportHTML {

namespace {

// Nothing is escaped here: pass HTML that is ready to print, and keep it short enough for one
// page.
std::string keep(const std::string& content) {
    return "<div class=\"keep\">\n" + content + "</div>\n";
}

// Both texts are escaped here, so callers pass them plain; text escaped beforehand would show its
// entities to the reader.
std::string figure(const std::string& value, const std::string& label) {
    return "<div class=\"figure\"><div class=\"value\">" + e(value) +
           "</div><div class=\"label\">" + e(label) + "</div></div>\n";
}

// A minute of the day, wrapped into 00:00 to 23:59 (-5 is 23:55).
std::string clockTime(int minutes) {
    // The remainder of a negative number is negative in C++, so a day is added and the remainder
    // taken again: -5 becomes 1435, which is 23:55, and 1450 becomes 10, which is 00:10.
    const int wrapped = (minutes % 1440 + 1440) % 1440;
    // The wrapped value is at most 1439, so the text is always five characters and its end mark.
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", wrapped / 60, wrapped % 60);
    return text;
}

std::string linkName(const std::string& kind) {
    if (kind == "wifi") {
        return "Wi-Fi";
    }
    if (kind == "ethernet") {
        return "Ethernet";
    }
    if (kind == "cellular") {
        return "Mobile data";
    }
    if (kind == "other") {
        return "Other";
    }
    // A kind without a name of its own is shown as recorded, so it still appears in the table.
    return kind;
}

std::string explanation(Fault fault) {
    switch (fault) {
    case Fault::provider:
        return "the router answered and the internet did not.";
    case Fault::router:
        return "the router did not answer either.";
    case Fault::dns:
        return "names failed while addresses worked.";
    case Fault::thisMac:
        return "this computer had no network connection.";
    case Fault::unknown:
        return "the router could not be checked.";
    // Slow cases get no sentence, and the incident section does not ask for one. The switch has no
    // default branch, which lets a compiler warn when a fault is added without an explanation.
    case Fault::slow:
        break;
    }
    return {};
}

} // namespace

std::string summary(const ReportModel& model) {
    const auto& s = model.summary;
    // The count is shown above this label, so the label carries only the noun and the time. One
    // slowdown gives its length, several give their total, and none leaves the bare plural without
    // a length.
    std::string slowLabel = "slowdowns";
    if (s.slowdowns == 1) {
        slowLabel = "slowdown, " + ReportFormat::duration(s.slowdownSeconds);
    } else if (s.slowdowns > 1) {
        slowLabel = "slowdowns, " + ReportFormat::duration(s.slowdownSeconds) + " in all";
    }
    std::string html = "<h2 class=\"first\">Summary</h2>\n<div class=\"figures\">\n";
    html += figure(ReportFormat::percent(model.coverage.share), "of the period monitored");
    html += figure(std::to_string(s.outages), s.outages == 1 ? "outage" : "outages");
    html += figure(ReportFormat::duration(s.downtimeSeconds), "total downtime");
    // Without an outage there is no longest one, and the word None avoids showing a length of
    // zero.
    html +=
        figure(s.longestOutageSeconds ? ReportFormat::duration(*s.longestOutageSeconds) : "None",
               "longest outage");
    html += figure(std::to_string(s.slowdowns), slowLabel);
    html += "</div>\n";
    Rows rows;
    for (const auto& total : s.byFault) {
        rows.push_back(
            {"Outages: " + ReportFormat::faultName(total.fault),
             std::to_string(total.count) + ", " + ReportFormat::duration(total.seconds)});
    }
    // These two rows are added even when their counts are zero, so the table has content in a
    // period without outages.
    rows.push_back({"Brief drops under the outage threshold", std::to_string(s.downBlips)});
    rows.push_back({"Brief slow spells under the slowdown threshold", std::to_string(s.slowBlips)});
    html += table(std::nullopt, rows, false, false);
    return keep(html);
}

std::string coverage(const ReportModel& model, std::string_view zone) {
    const auto& c = model.coverage;
    std::string lead = "<h2>Coverage</h2>\n<p>Skelvane monitored this connection for " +
                       e(ReportFormat::duration(c.monitoredSeconds)) + ", " +
                       e(ReportFormat::percent(c.share)) +
                       " of the period. Time that was not monitored is counted neither as up nor "
                       "as down.</p>\n";
    // The sentence arrives as plain text and is escaped here.
    if (c.overnightSleep) {
        lead += "<p>" + e(overnightSentence(*c.overnightSleep)) + "</p>\n";
    }
    // The note stays empty when there were no short gaps. It is prepared before the branch below
    // because both outcomes use it: a period can have short gaps and none to list.
    std::string note;
    if (c.shortGapCount == 1) {
        note = "<p class=\"note\">1 shorter gap (under a minute) is counted in the coverage but "
               "not listed.</p>\n";
    } else if (c.shortGapCount > 1) {
        note = "<p class=\"note\">" + std::to_string(c.shortGapCount) +
               " shorter gaps (under a minute) are counted in the coverage but not listed.</p>\n";
    }
    if (c.listedGaps.empty()) {
        // The word "other" is used only when the overnight sentence stands above; without it there
        // would be nothing for the word to refer to.
        return keep(lead + "<p>" +
                    (c.overnightSleep ? "No other gaps of a minute or more."
                                      : "No gaps of a minute or more.") +
                    "</p>\n" + note);
    }
    // The smaller heading separates the table from the overnight sentence. With no such sentence,
    // the section's own heading is enough.
    if (c.overnightSleep) {
        lead += "<h3>Other gaps</h3>\n";
    }
    Rows rows;
    for (const auto& gap : c.listedGaps) {
        rows.push_back({dateCell(gap.span.start, model.period, zone),
                        dateCell(gap.span.end, model.period, zone),
                        ReportFormat::duration(gap.span.end - gap.span.start),
                        ReportFormat::gapName(gap.reason)});
    }
    return keptTable(lead, {"From", "To", "Length", "Reason"}, rows, false, note);
}

std::string overnightSentence(const ReportModel::OvernightSleep& sleep) {
    // The total number of nights is named only when it is not below the count. 12 gaps in 14
    // nights read as "12 of the 14", while 14 gaps in 12 nights read as "14", because "14 of the
    // 12" would make no sense.
    const std::string nights =
        sleep.nights < sleep.count
            ? std::to_string(sleep.count)
            : std::to_string(sleep.count) + " of the " + std::to_string(sleep.nights);
    return "The computer was asleep overnight on " + nights + " nights, usually from " +
           clockTime(sleep.usualStartMinutes) + " to " + clockTime(sleep.usualEndMinutes) +
           " (median times; the earliest began at " + clockTime(sleep.earliestStartMinutes) +
           ", the latest ended at " + clockTime(sleep.latestEndMinutes) + "), " +
           ReportFormat::duration(sleep.totalSeconds) +
           " in all. These nights count in the coverage above and are not listed one by one.";
}

std::string network(const ReportModel& model) {
    // This is fixed HTML, so it is added without escaping. It follows the section in both
    // outcomes, since a tunnel matters to the reader even when no connection details were
    // recorded.
    const std::string flag =
        model.tunnelActive
            ? "<p class=\"flag\">A VPN or a local DNS proxy (such as Cloudflare WARP) was in use "
              "for some or all of this period. While it was on, the computer's own DNS check "
              "tested that proxy rather than the provider's DNS servers, and traffic to the "
              "internet may have passed through the tunnel. Router and internet checks still "
              "ran, but read DNS results for this time with that in mind.</p>\n"
            : "";
    if (model.networks.empty()) {
        return keep("<h2>Connection</h2>\n<p>No connection details were recorded for this "
                    "period.</p>\n" +
                    flag);
    }
    Rows rows;
    for (const auto& n : model.networks) {
        // Absent details become empty cells, so a row always has six cells to match the six
        // headings.
        rows.push_back({linkName(n.linkKind), n.interface.value_or(""), n.ssid.value_or(""),
                        n.gateway.value_or(""), n.publicIP.value_or(""), n.provider.value_or("")});
    }
    return keptTable("<h2>Connection</h2>\n",
                     {"Link", "Interface", "Wi-Fi name", "Router", "Public IP", "Provider"}, rows,
                     false, flag);
}

std::string incidents(const ReportModel& model, std::string_view zone) {
    if (model.incidents.empty()) {
        return keep("<h2>Incidents</h2>\n<p>No outages or slowdowns in this period.</p>\n");
    }
    // The choice of a nation adds a column. The heading, the cell in each row and the closing
    // sentence test the same flag, and both heading and cell must stay just before the note.
    const bool uk = model.settings.ukNation.has_value();
    std::vector<std::string> headings{
        "Started", "Ended", "Length", "Type", "Fault", "How it ended", "Reported to provider"};
    if (uk) {
        headings.emplace_back("Working days to fix");
    }
    headings.emplace_back("Note");
    const ZonedCalendar calendar = ZonedCalendar::orGMT(zone);
    Rows rows;
    // Marks which faults occurred, indexed by the numeric value of the fault. The six places match
    // the six faults handled in explanation, so a further fault needs a larger array, or the write
    // below would go past its end.
    std::array<bool, 6> seen{};
    for (const auto& i : model.incidents) {
        seen[static_cast<std::size_t>(i.fault)] = true;
        std::string ended;
        // An open incident leaves the end cell empty. An end on the day of the start shows the
        // time alone, which the note under the table explains; otherwise the date is given too.
        // The calendar decides this in the report's zone, so an incident from 23:50 to 00:10 shows
        // both dates.
        if (!i.isOpen) {
            ended = calendar.sameDay(i.start, i.end) ? ReportFormat::time(i.end, zone)
                                                     : dateCell(i.end, model.period, zone);
        }
        // The cells follow the order of the headings above, and nothing ties the two together
        // except that order.
        std::vector<std::string> row{dateCell(i.start, model.period, zone),
                                     ended,
                                     ReportFormat::duration(i.duration),
                                     i.kind == IncidentKind::slowdown ? "Slowdown" : "Outage",
                                     ReportFormat::shortFaultName(i.fault),
                                     ReportFormat::endName(i.endReason, i.isOpen),
                                     i.reportedAt ? dateCell(*i.reportedAt, model.period, zone)
                                                  : ""};
        if (uk) {
            // An absent count gives an empty cell, which keeps it apart from a count of zero full
            // days.
            row.push_back(
                i.fullWorkingDaysAfterReport ? std::to_string(*i.fullWorkingDaysAfterReport) : "");
        }
        row.push_back(i.note ? ReportFormat::shownNote(*i.note) : "");
        rows.push_back(std::move(row));
    }
    std::vector<std::string> sentences;
    // The sentences come in this fixed order, once for each fault that occurred, however the
    // incidents are sorted. Slow is left out because its explanation is empty.
    for (const Fault fault :
         {Fault::provider, Fault::router, Fault::dns, Fault::thisMac, Fault::unknown}) {
        if (seen[static_cast<std::size_t>(fault)]) {
            sentences.push_back(ReportFormat::shortFaultName(fault) + ": " + explanation(fault));
        }
    }
    sentences.emplace_back("An end time alone is on the same day as the start.");
    if (uk) {
        sentences.emplace_back("Working days to fix: full working days from report to fix, "
                               "counted only when the fix was seen.");
    }
    // The sentences are joined as plain text and escaped once, as a whole. This table is marked as
    // wide because it has eight columns, or nine with the working days.
    return keptTable("<h2>Incidents</h2>\n", headings, rows, true,
                     "<p class=\"note\">" + e(joinedText(sentences, " ")) + "</p>\n");
}

std::string days(const ReportModel& model, std::string_view zone) {
    Rows rows;
    for (const auto& d : model.days) {
        // One row is written for each day the model holds, in the model's order, so a day without
        // trouble is listed as well. The five cells must match the five headings below.
        rows.push_back({ReportFormat::day(d.day, zone), ReportFormat::duration(d.monitoredSeconds),
                        ReportFormat::duration(d.downtimeSeconds), std::to_string(d.outagesStarted),
                        ReportFormat::duration(d.slowdownSeconds)});
    }
    return keptTable("<h2>Day by day</h2>\n",
                     {"Day", "Monitored", "Downtime", "Outages started", "Slow"}, rows, false, "");
}

} // namespace skelvane::ReportHTML
