/*
 * Builds the whole report as a single HTML string with its style sheet inside. The main function
 * writes the head and title block, then appends the sections in reading order; each section
 * arrives as finished markup and is added without escaping. The small helpers turn values into
 * pieces of that markup: one escapes text, the others write numbers, join lists and shape dates.
 * Escaping belongs at the point where plain text enters the markup, and must happen exactly once.
 */
#include "report/ReportHTML.h"

#include "report/ReportFormat.h"
#include "texts/FixedText.h"
#include "texts/ZonedCalendar.h"

#include <cmath>

namespace skelvane::ReportHTML {

namespace {

// Print rules: page margins leave room for the footer stamped on later; headings stay with what
// follows; rows, keep blocks and figures never split; the pieces of a cut table meet without
// margins.
// The body's font list (fontFamilies) goes between the two parts.
constexpr std::string_view styleSheetHead =
    "@page{margin:56pt 56pt 68pt 56pt}\n"
    "html{-webkit-print-color-adjust:exact;print-color-adjust:exact}\n"
    "body{font:9.5pt/1.5 ";
// The leading semicolon ends the font declaration that the first part leaves open, so the font
// list between them must be a bare list of families with no semicolon of its own. Tabular digits
// share one width, which keeps figures in table columns aligned.
constexpr std::string_view styleSheet =
    ";color:#1d1d1f;margin:0;"
    "font-variant-numeric:tabular-nums;-webkit-font-smoothing:antialiased}\n"
    "header{margin:0 0 20pt}\n"
    ".brand{font-size:9pt;font-weight:600;color:#6e6e73;margin:0 0 14pt}\n"
    "h1{font-size:24pt;font-weight:600;letter-spacing:-0.015em;line-height:1.15;margin:0 0 8pt}\n"
    ".lead{font-size:11.5pt;margin:0}\n"
    ".meta{font-size:8.5pt;color:#6e6e73;margin:3pt 0 0}\n"
    "h2{font-size:13pt;font-weight:600;letter-spacing:-0.005em;margin:28pt 0 "
    "8pt;break-after:avoid;page-break-after:avoid}\n"
    "h2.first{margin-top:0}\n"
    "h3{font-size:10pt;font-weight:600;margin:14pt 0 "
    "4pt;break-after:avoid;page-break-after:avoid}\n"
    "p{margin:0 0 8pt}\n"
    ".figures{display:flex;border-top:0.5pt solid #d2d2d7;border-bottom:0.5pt solid "
    "#d2d2d7;padding:12pt 0 11pt;margin:0 0 12pt}\n"
    ".figure{flex:1 1 0;padding-right:10pt}\n"
    ".figure .value{white-space:nowrap;font-size:16pt;font-weight:600;letter-spacing:-0.01em;"
    "line-height:1.2}\n"
    ".figure .label{font-size:8pt;color:#6e6e73;margin-top:2pt}\n"
    ".note{color:#6e6e73;font-size:8.5pt}\n"
    ".flag{background:#f5f5f7;border-radius:8pt;padding:9pt 12pt}\n"
    "table{border-collapse:collapse;width:100%;margin:2pt 0 10pt}\n"
    "th,td{text-align:left;padding:4pt 10pt 4pt 0;border-bottom:0.5pt solid "
    "#e5e5ea;vertical-align:top}\n"
    "thead th{font-size:8pt;font-weight:500;color:#6e6e73;border-bottom:0.5pt solid #c7c7cc}\n"
    "tbody th{font-weight:400;width:60%}\n"
    "table.wide{font-size:8pt}table.wide th,table.wide td{padding-right:7pt}\n"
    "tr{break-inside:avoid;page-break-inside:avoid}\n"
    ".keep{break-inside:avoid;page-break-inside:avoid}\n"
    "table.fixed{table-layout:fixed}table.fixed td,table.fixed th{overflow-wrap:break-word}\n"
    "table.head-part,ul.head-part{margin-bottom:0}table.cont,ul.cont{margin-top:0;margin-bottom:"
    "0}table.tail-part{margin-top:0}\n"
    "ul.head-part li:last-child{margin-bottom:6pt}\n"
    "ul{padding-left:13pt;margin:0}\n"
    "li{margin:0 0 6pt}\n"
    "figure{margin:6pt 0 4pt;break-inside:avoid;page-break-inside:avoid}\n"
    "svg{display:block}\n"
    "figcaption{font-size:8pt;color:#6e6e73;margin-top:6pt}\n"
    ".key{display:inline-block;width:7pt;height:7pt;border-radius:2pt;margin:0 4pt 0 "
    "12pt;vertical-align:-0.5pt}.key:first-child{margin-left:0}\n"
    ".key.down{background:#ff3b30}.key.slow{background:#ff9f0a}.key.speed{background:#0071e3;"
    "border-radius:50%}\n"
    ".key.dot{background:#aeaeb2;border-radius:50%;width:5pt;height:5pt;vertical-align:0.5pt}\n"
    ".key.line{height:0;width:12pt;border-top:0.8pt dashed "
    "#1d1d1f;border-radius:0;vertical-align:2pt}";

} // namespace

std::string render(const ReportModel& model) {
    const std::string& zone = model.settings.timeZone;
    std::string html = "<!doctype html>\n<html lang=\"en-GB\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>Internet connection report</title>\n<style>";
    // These three pieces form one style sheet and only parse in this order. The page's 56pt side
    // margins equal PDFFooterLayout's sideInset, so the footer lines up with the text, and its
    // baseline at 34 points falls inside the 68pt bottom margin.
    html += styleSheetHead;
    html += fontFamilies;
    html += styleSheet;
    html += "</style>\n</head>\n<body>\n<header>\n<p class=\"brand\">Skelvane</p>\n"
            "<h1>Internet connection report</h1>\n<p class=\"lead\">";
    html += e(ReportFormat::dateTime(model.period.start, zone)) + " to " +
            e(ReportFormat::dateTime(model.period.end, zone));
    // The zone name comes from the settings as plain text, so it is escaped like the dates.
    html += "</p>\n<p class=\"meta\">Times are " + e(zone) + ". Made " +
            e(ReportFormat::dateTime(model.generatedAt, zone)) +
            " by Skelvane from measurements taken on this computer.</p>\n</header>\n";
    // The order of these calls is the order of the printed sections.
    html += summary(model);
    html += dailyChart(model);
    html += coverage(model, zone);
    html += network(model);
    html += incidents(model, zone);
    html += days(model, zone);
    html += degradation(model);
    html += speedTests(model, zone);
    html += methodology(model);
    // The appendix appears only when the model carries the regulator's figures.
    if (model.ofcom) {
        html += ukAppendix(model, *model.ofcom);
    }
    html += "</body>\n</html>\n";
    return html;
}

// Escapes text for element content and for attribute values in either kind of quotes. A second
// pass over the result would show the entities themselves, since "&lt;" would become "&amp;lt;".
std::string e(std::string_view text) {
    // In UTF-8 these five ASCII bytes never occur inside another code point, so replacing bytes
    // replaces code points.
    std::string out;
    // A lower bound, enough when nothing is escaped; the string grows for longer entities.
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Writes a number with at most one decimal and no trailing ".0": 12.34 gives 123 tenths and
// "12.3", while 12.04 gives 120 tenths and "12".
std::string f(double value) {
    // Rounding NaN or an infinity to an integer has no defined result, so they are written as 0.
    if (!std::isfinite(value)) {
        return "0";
    }
    const long long tenths = std::llround(value * 10);
    if (tenths % 10 == 0) {
        // Going through an integer drops the sign of a tiny negative value: -0.04 rounds to 0
        // tenths and gives "0".
        return std::to_string(tenths / 10); // never "-0"
    }
    return fixedText(static_cast<double>(tenths) / 10, 1);
}

// Three texts give "A, B and C", two give "A and B", one stands alone and none gives an empty
// string. Nothing is escaped here.
std::string list(const std::vector<std::string>& texts) {
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            // The last text is tested by i + 1, which avoids subtracting from an unsigned size.
            out += i + 1 == texts.size() ? " and " : ", ";
        }
        out += texts[i];
    }
    return out;
}

// Keeps a date on one line in a narrow cell. In "Mon 6 Jul, 14:05:09" the spaces before the comma
// become no-break spaces, while the one after it stays, so the line can break only between date
// and time.
std::string noBreakDate(std::string_view text) {
    const std::size_t comma = text.rfind(',');
    // Text without a comma comes back unchanged, with its ordinary spaces.
    if (comma == std::string_view::npos) {
        return std::string(text);
    }
    std::string out;
    for (const char c : text.substr(0, comma)) {
        // The no-break space takes two bytes in UTF-8, so each piece is added as a string and not
        // as a char.
        out += c == ' ' ? std::string("\u00A0") : std::string(1, c);
    }
    out += text.substr(comma);
    return out;
}

std::string dateCell(Instant instant, const TimeSpan& period, std::string_view zone) {
    // The end is exclusive: a period that ends at midnight on 1 January lies in one year.
    const bool twoYears = !ZonedCalendar::orGMT(zone).sameYear(period.start, period.end - 1);
    // The year depends on the period and not on this instant, so all cells of one report have the
    // same form. A period from 1 December to midnight on 1 January is tested at one second before
    // its end, still in December, and shows no year. Years are compared in the report's zone, as
    // the dates are printed in it.
    return noBreakDate(ReportFormat::shortDateTime(instant, zone, twoYears));
}

} // namespace skelvane::ReportHTML
