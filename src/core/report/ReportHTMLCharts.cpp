/*
 * Draws the daily downtime bars and the speed test dots as SVG text. Both charts work alike: find
 * the largest value, take a round axis top that holds it, then map the values onto a fixed viewBox
 * with y growing downwards. Elements are written in painting order, so later ones lie over earlier
 * ones. The daily chart returns a finished block with its own heading, while the speed chart
 * returns a bare figure for its caller to wrap.
 */
#include "report/ReportFormat.h"
#include "report/ReportHTML.h"
#include "texts/ZonedCalendar.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace skelvane::ReportHTML {

namespace {

// The page's fonts: a chart's labels are set like its text.
std::string svgFont() {
    // This piece also closes the opening svg tag, so it must come after all the other attributes.
    // The font list is put in without e(), which works because its names use single quotes inside
    // a double-quoted attribute.
    return "xmlns=\"http://www.w3.org/2000/svg\" font-family=\"" + std::string(fontFamilies) +
           "\">\n";
}
// Both charts share this line, so both must put their axis top at y 14: the daily chart has 108 -
// 94 and the speed chart 98 - 84.
constexpr std::string_view topLine =
    "<line x1=\"0\" y1=\"14\" x2=\"480\" y2=\"14\" stroke=\"#e5e5ea\" stroke-width=\"0.5\"/>\n";
// The text element is left open; the caller adds the escaped value of the axis top and the closing
// tag.
constexpr std::string_view topValue =
    "<text x=\"480\" y=\"10\" text-anchor=\"end\" font-size=\"7.5\" fill=\"#6e6e73\">";

// Round axis tops: seconds of a day's downtime, megabits per second of a download.
constexpr std::array<double, 11> dailyTops{60,   300,   600,   900,   1800, 3600,
                                           7200, 10800, 21600, 43200, 86400};
// Both lists must stay in ascending order, because the search takes the first entry that is large
// enough: a fastest download of 30 gives a top of 50.
constexpr std::array<double, 21> speedTops{1,   2,    5,    10,   20,   25,   50,
                                           75,  100,  150,  200,  300,  400,  500,
                                           750, 1000, 1500, 2000, 2500, 5000, 10000};

// Days whose part inside the period was less than 90% monitored.
std::vector<bool> thinlyMonitored(const ReportModel& model) {
    const ZonedCalendar calendar = model.calendar();
    std::vector<bool> thin;
    for (const auto& day : model.days) {
        // The end of the day is asked of the calendar instead of adding 86400 seconds, so a day on
        // which the clocks change is measured by its true length.
        const auto next = calendar.startOfDay(day.day, 1);
        // Only the part inside the period counts. If the period starts at 18:00, its first day has
        // 21600 seconds and needs 19440 monitored ones to escape the mark.
        const auto clipped =
            next ? TimeSpan(day.day, *next).clipped(model.period) : std::optional<TimeSpan>();
        // One entry is added for each day, so the result can be indexed like the model's days. A
        // day with no part inside the period counts as not thin, and the duration test also
        // prevents a division by zero.
        thin.push_back(clipped && clipped->duration() > 0 &&
                       day.monitoredSeconds / clipped->duration() < 0.9);
    }
    return thin;
}

std::string rect(double x, double y, double width, double height, std::string_view colour) {
    return "<rect x=\"" + f(x) + "\" y=\"" + f(y) + "\" width=\"" + f(width) + "\" height=\"" +
           f(height) + "\" fill=\"" + std::string(colour) + "\"/>\n";
}

} // namespace

std::string dailyChart(const ReportModel& model) {
    const auto& days = model.days;
    if (days.size() < 2) {
        return {};
    }
    std::string html = "<div class=\"keep\">\n<h2>Downtime by day</h2>\n";
    double maximum = 0;
    for (const auto& day : days) {
        // The two kinds of time are stacked in one bar, so the axis must hold their sum, not the
        // larger of them.
        maximum = std::max(maximum, day.downtimeSeconds + day.slowdownSeconds);
    }
    const std::vector<bool> thin = thinlyMonitored(model);
    const auto thinCount = std::count(thin.begin(), thin.end(), true);
    // With nothing to draw, a sentence takes the chart's place. The count of thin days is still
    // given, because a day that was hardly watched can show no downtime for that reason alone.
    if (maximum == 0) {
        html += "<p>No downtime or slow time on any day of the period.</p>\n";
        if (thinCount > 0) {
            html += "<p class=\"note\">" + std::to_string(thinCount) + " of the " +
                    std::to_string(days.size()) +
                    " days were less than 90% monitored; see Coverage.</p>\n";
        }
        return html + "</div>\n";
    }
    // A worst day of 1000 seconds gets a top of 1800. A sum above 86400, possible on a 25-hour
    // day, finds no entry and uses the last one; the bars are then cut at the top.
    const auto topAt = std::find_if(dailyTops.begin(), dailyTops.end(),
                                    [&](double top) { return top >= maximum; });
    const double top = topAt == dailyTops.end() ? dailyTops.back() : *topAt;
    const auto n = static_cast<double>(days.size());
    // The slots share 452 units, the width of 480 less a margin of 14 on each side. Bars take 62%
    // of a slot, held between 2 and 16 units: 7 days give 16, 30 days about 9.3. At 365 days a
    // slot is about 1.2 wide and the bar stays 2, so the offset turns negative and neighbours
    // overlap, but each bar remains centred on its slot.
    const double slot = 452 / n;
    double bar = std::min(0.62 * slot, 16.0);
    if (0.62 * slot < 2) {
        bar = 2;
    }
    const double offset = (slot - bar) / 2;

    html += "<figure>\n<svg viewBox=\"0 0 480 132\" width=\"100%\" role=\"img\" "
            "aria-label=\"Downtime and slow time by day\" " +
            svgFont() + std::string(topLine) + std::string(topValue) +
            e(ReportFormat::duration(top)) + "</text>\n";
    for (std::size_t i = 0; i < days.size(); ++i) {
        const double x = static_cast<double>(i) * slot + 14 + offset;
        // The plot is 94 units high above the base line at 108. With a top of 1800, 900 seconds
        // give a height of 47 and a bar starting at y 61.
        const double down = std::min(1.0, days[i].downtimeSeconds / top) * 94;
        if (down > 0) {
            html += rect(x, 108 - down, bar, down, "#ff3b30");
        }
        // Slow time sits on top of the downtime and gets at most the height that is left, so the
        // pair never rises above the axis top.
        const double slow = std::min(1 - down / 94, days[i].slowdownSeconds / top) * 94;
        if (slow > 0) {
            html += rect(x, 108 - down - slow, bar, slow, "#ff9f0a");
        }
        if (thin[i]) {
            html +=
                "<circle cx=\"" + f(x + bar / 2) + "\" cy=\"113\" r=\"1.6\" fill=\"#aeaeb2\"/>\n";
        }
    }
    html += "<line x1=\"0\" y1=\"108\" x2=\"480\" y2=\"108\" stroke=\"#c7c7cc\" "
            "stroke-width=\"0.6\"/>\n";
    // This is the number of days divided by six and rounded up, which gives at most six date
    // labels: 30 days are labelled at every fifth, 7 days at every second.
    const std::size_t step = std::max<std::size_t>(1, (days.size() + 5) / 6);
    for (std::size_t i = 0; i < days.size(); i += step) {
        html += "<text x=\"" + f(static_cast<double>(i) * slot + 14 + slot / 2) +
                "\" y=\"126\" text-anchor=\"middle\" font-size=\"7.5\" fill=\"#6e6e73\">" +
                e(ReportFormat::formatted(days[i].day, "d MMM", model.settings.timeZone)) +
                "</text>\n";
    }
    html += "</svg>\n<figcaption><span class=\"key down\"></span>Outage<span class=\"key "
            "slow\"></span>Slowdown";
    // The key explains the grey dot only when at least one day carries it.
    if (thinCount > 0) {
        html += "<span class=\"key dot\"></span>Less than 90% of the day monitored";
    }
    return html + "</figcaption>\n</figure>\n</div>\n";
}

std::string speedChart(const ReportModel& model) {
    // The pointers refer to rows inside the model, so they are valid only as long as it is. Tests
    // without a download value are left out of the chart, though the table still lists them.
    std::vector<const ReportModel::SpeedRow*> points;
    for (const auto& test : model.speedTests) {
        if (test.downloadMbps) {
            points.push_back(&test);
        }
    }
    if (points.size() < 2) {
        return {};
    }
    const auto& minimum = model.settings.minimumDownloadMbps;
    // The search starts from the guaranteed minimum, so its dashed line fits under the axis top
    // even when all the tests were slower.
    double largest = minimum.value_or(0);
    for (const auto* point : points) {
        largest = std::max(largest, *point->downloadMbps);
    }
    const auto topAt = std::find_if(speedTops.begin(), speedTops.end(),
                                    [&](double top) { return top >= largest; });
    // Values above the last listed top are rounded up to the next thousand: 12300 gives 13000.
    const double top = topAt != speedTops.end() ? *topAt : std::ceil(largest / 1000) * 1000;
    // An empty period counts as one second, so the division for the x position is always possible.
    const double length = std::max(1.0, model.period.duration());
    // Despite its name this returns a y coordinate: zero is at 98 and the axis top at 14, so 50 on
    // an axis to 100 lies at 56.
    const auto height = [&](double mbps) { return 98 - 84 * std::min(1.0, mbps / top); };

    std::string html = "<figure>\n<svg viewBox=\"0 0 480 120\" width=\"100%\" role=\"img\" "
                       "aria-label=\"Download speed of each test\" " +
                       svgFont() + std::string(topLine) + std::string(topValue) +
                       e(ReportFormat::mbps(top)) + "</text>\n";
    if (minimum) {
        const std::string y = f(height(*minimum));
        html += "<line x1=\"0\" y1=\"" + y + "\" x2=\"480\" y2=\"" + y +
                "\" stroke=\"#1d1d1f\" stroke-width=\"0.6\" stroke-dasharray=\"3 2\"/>\n";
    }
    for (const auto* point : points) {
        const double t = (point->time - model.period.start) / length;
        // Dots stay between x 4 and 476, which leaves room for their radius of 2.2. A test timed
        // outside the period is held at the nearer edge.
        const double x = t <= 0 ? 4 : 4 + 472 * std::min(1.0, t);
        // The verdict is optional, and an absent one does not compare equal to false. A test
        // without a verdict is therefore blue, not red.
        const bool below = point->meetsMinimum == false;
        html += "<circle cx=\"" + f(x) + "\" cy=\"" + f(height(*point->downloadMbps)) +
                "\" r=\"2.2\" fill=\"" + (below ? "#ff3b30" : "#0071e3") + "\"/>\n";
    }
    const std::string& zone = model.settings.timeZone;
    // The right-hand label is taken one second before the period's end, so a period that ends at
    // midnight names its last day and not the day after.
    html += "<line x1=\"0\" y1=\"98\" x2=\"480\" y2=\"98\" stroke=\"#c7c7cc\" "
            "stroke-width=\"0.6\"/>\n"
            "<text x=\"0\" y=\"112\" font-size=\"7.5\" fill=\"#6e6e73\">" +
            e(ReportFormat::formatted(model.period.start, "d MMM", zone)) +
            "</text>\n<text x=\"480\" y=\"112\" text-anchor=\"end\" font-size=\"7.5\" "
            "fill=\"#6e6e73\">" +
            e(ReportFormat::formatted(model.period.end - 1, "d MMM", zone)) +
            "</text>\n</svg>\n<figcaption>";
    html += minimum ? "<span class=\"key speed\"></span>At or above your minimum<span class=\"key "
                      "down\"></span>Below it<span class=\"key line\"></span>Your minimum "
                      "guaranteed speed"
                    : "<span class=\"key speed\"></span>Download";
    return html + "</figcaption>\n</figure>\n";
}

} // namespace skelvane::ReportHTML
