/*
 * Checks the two SVG charts of the report, the daily bars and the speed test dots, down to their
 * coordinates. Models are built with quiet, fully monitored days, and each test then overwrites
 * the few fields that matter to it before rendering. Some tests compare the whole markup; the
 * others pick single attributes or the scale label out of it with small text searches. Those
 * searches rely on the exact form and order of attributes that the full comparisons pin.
 */
#include "report/ReportHTML.h"

#include "ReportFixture.h"

#include <gtest/gtest.h>

using namespace skelvane;
using namespace skelvane::reportfixture;

namespace {

// A model of `days` whole London days from 1 June 2026, each fully monitored and quiet.
ReportModel daysModel(int days) {
    const Instant start = at("2026-06-01 00:00 +01");
    const auto calendar = ZonedCalendar("Europe/London");
    // The constructor gets the period but no samples, so the days it works out are replaced below
    // by quiet ones.
    ReportModel m(input(start, *calendar.startOfDay(start, days)), settings());
    m.days.clear();
    for (int i = 0; i < days; ++i) {
        const Instant day = *calendar.startOfDay(start, i);
        // Each day's length is the distance between two local midnights, not a fixed 86400 s, so a
        // day on which the clocks change still counts as fully monitored. The three zeros are
        // downtime, outages started and slow time.
        m.days.push_back({day, *calendar.startOfDay(start, i + 1) - day, 0, 0, 0});
    }
    return m;
}

std::vector<std::string> attributes(const std::string& html, const std::string& element,
                                    const std::string& name) {
    std::vector<std::string> values;
    // The space after the name keeps a search for one element from matching another whose name
    // merely begins the same way.
    const std::string open = "<" + element + " ";
    for (auto at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        const auto end = html.find('>', at);
        const auto attr = html.find(" " + name + "=\"", at);
        // An attribute found past the closing bracket belongs to a later element, and one not
        // found at all gives npos, which is larger still. Either way this element adds no value.
        if (attr < end) {
            // The 3 covers the leading space, the equals sign and the opening quote. That leading
            // space also keeps y from matching inside cy.
            const auto from = attr + name.size() + 3;
            values.push_back(html.substr(from, html.find('"', from) - from));
        }
    }
    return values;
}

// Reads the scale label at the top right, which both charts draw in the same place and style. The
// HTML must hold a chart, as the label is looked for without a check that it is there.
std::string topLabel(const std::string& html) {
    const std::string marker = "<text x=\"480\" y=\"10\" text-anchor=\"end\" font-size=\"7.5\" "
                               "fill=\"#6e6e73\">";
    const auto at = html.find(marker) + marker.size();
    return html.substr(at, html.find('<', at) - at);
}

using Strings = std::vector<std::string>;

} // namespace

TEST(ReportHTMLChartsTest, DailyChartNeedsTwoDays) {
    ReportModel one = daysModel(1);
    // Some downtime is needed here: a quiet period is answered with a sentence, so without it the
    // empty result would not show that the number of days decides.
    one.days[0].downtimeSeconds = 600;
    EXPECT_EQ(ReportHTML::dailyChart(one), "");
}

TEST(ReportHTMLChartsTest, DailyChartWithTwoDays) {
    ReportModel m = daysModel(2);
    m.days[0].downtimeSeconds = 600;
    m.days[0].slowdownSeconds = 300;
    m.days[1].downtimeSeconds = 1800;
    m.days[1].slowdownSeconds = 600;
    // One hour of 24 is about 4%, below the 90% limit, so this day gets the grey dot under its
    // bars.
    m.days[1].monitoredSeconds = 3600; // thinly monitored
    // The plot is 94 units high, from y 108 up to y 14. The second day totals 2400 s, so the top
    // is 1 h: 1800 s gives 1800 / 3600 * 94 = 47, and 600 s gives 15.7. Slow time starts where
    // downtime ends, at y 61. The top follows the total of both, as 1800 s alone would fit under
    // 30 min.
    EXPECT_EQ(ReportHTML::dailyChart(m),
              "<div class=\"keep\">\n<h2>Downtime by day</h2>\n<figure>\n<svg viewBox=\"0 0 480 "
              "132\" width=\"100%\" role=\"img\" aria-label=\"Downtime and slow time by day\" "
              "xmlns=\"http://www.w3.org/2000/svg\" font-family=\"-apple-system,'Helvetica Neue',"
              "'Liberation Sans',sans-serif\">\n"
              "<line x1=\"0\" y1=\"14\" x2=\"480\" y2=\"14\" stroke=\"#e5e5ea\" "
              "stroke-width=\"0.5\"/>\n"
              "<text x=\"480\" y=\"10\" text-anchor=\"end\" font-size=\"7.5\" fill=\"#6e6e73\">"
              "1 h</text>\n"
              "<rect x=\"119\" y=\"92.3\" width=\"16\" height=\"15.7\" fill=\"#ff3b30\"/>\n"
              "<rect x=\"119\" y=\"84.5\" width=\"16\" height=\"7.8\" fill=\"#ff9f0a\"/>\n"
              "<rect x=\"345\" y=\"61\" width=\"16\" height=\"47\" fill=\"#ff3b30\"/>\n"
              "<rect x=\"345\" y=\"45.3\" width=\"16\" height=\"15.7\" fill=\"#ff9f0a\"/>\n"
              "<circle cx=\"353\" cy=\"113\" r=\"1.6\" fill=\"#aeaeb2\"/>\n"
              "<line x1=\"0\" y1=\"108\" x2=\"480\" y2=\"108\" stroke=\"#c7c7cc\" "
              "stroke-width=\"0.6\"/>\n"
              "<text x=\"127\" y=\"126\" text-anchor=\"middle\" font-size=\"7.5\" "
              "fill=\"#6e6e73\">1 Jun</text>\n"
              "<text x=\"353\" y=\"126\" text-anchor=\"middle\" font-size=\"7.5\" "
              "fill=\"#6e6e73\">2 Jun</text>\n"
              "</svg>\n<figcaption><span class=\"key down\"></span>Outage<span class=\"key "
              "slow\"></span>Slowdown<span class=\"key dot\"></span>Less than 90% of the day "
              "monitored</figcaption>\n</figure>\n</div>\n");
}

TEST(ReportHTMLChartsTest, DailyChartStacksBarsUnderTheTop) {
    ReportModel m = daysModel(2);
    m.days[0].downtimeSeconds = 600;
    m.days[0].slowdownSeconds = 300;
    m.days[1].downtimeSeconds = 1800; // largest total: top 30 min
    std::string html = ReportHTML::dailyChart(m);
    EXPECT_EQ(topLabel(html), "30 min");
    // Against a top of 1800 s, 600 s is 31.3 high and 300 s is 15.7. The second day fills all 94
    // units, and having no slow time it adds no second bar, hence three values for two days.
    EXPECT_EQ(attributes(html, "rect", "y"), (Strings{"76.7", "61", "14"}));
    EXPECT_EQ(attributes(html, "rect", "height"), (Strings{"31.3", "15.7", "94"}));
    EXPECT_EQ(attributes(html, "circle", "cx"), Strings{}); // every day fully monitored

    // A 25-hour day of downtime fills the top of 1 d; its slow time finds no room above it.
    m.days[1] = {m.days[1].day, 90000, 90000, 1, 600};
    html = ReportHTML::dailyChart(m);
    EXPECT_EQ(topLabel(html), "1 d");
    // The last rect is the downtime bar, held to the full 94 units although 25 hours exceed the
    // top. A slow bar would have come after it, so this also shows that none was drawn.
    EXPECT_EQ(attributes(html, "rect", "height").back(), "94");
    EXPECT_EQ(attributes(html, "rect", "y").back(), "14");

    // The top is the next step of a fixed scale at or above the largest total: 61 s passes 1 min
    // and goes to 5 min, and 3000 s goes to 1 h.
    const struct {
        double largest;
        const char* top;
    } tops[] = {{1, "1 min"}, {61, "5 min"}, {3000, "1 h"}};
    for (const auto& t : tops) {
        SCOPED_TRACE(t.largest);
        m.days[0] = {m.days[0].day, 86400, t.largest, 0, 0};
        m.days[1] = {m.days[1].day, 86400, 0, 0, 0};
        EXPECT_EQ(topLabel(ReportHTML::dailyChart(m)), t.top);
    }
}

TEST(ReportHTMLChartsTest, DailyChartSpacesBarsAndLabels) {
    // The expected values fit equal slots in a width of 452 that starts at 14, with a bar 0.62 of
    // its slot, kept between 2 and 16 wide. For 30 days the slot is 15.07, the bar 9.3 and its
    // left edge 14 + 7.53 - 4.67 = 16.9. Labels come every days / 6 rounded up: 7 days give every
    // 2nd, 31 every 6th and 365 every 61st, so there are never more than six.
    const struct {
        int days;
        Strings labelled;
        std::string firstX;
        std::string barWidth;
    } cases[] = {
        {7, {"1 Jun", "3 Jun", "5 Jun", "7 Jun"}, "38.3", "16"},
        {30, {"1 Jun", "6 Jun", "11 Jun", "16 Jun", "21 Jun", "26 Jun"}, "16.9", "9.3"},
        {31, {"1 Jun", "7 Jun", "13 Jun", "19 Jun", "25 Jun", "1 Jul"}, "16.8", "9"},
        {90, {"1 Jun", "16 Jun", "1 Jul", "16 Jul", "31 Jul", "15 Aug"}, "15", "3.1"},
        {365, {"1 Jun", "1 Aug", "1 Oct", "1 Dec", "31 Jan", "2 Apr"}, "13.6", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        ReportModel m = daysModel(c.days);
        for (auto& day : m.days) {
            // Equal downtime on every day gives each one a bar, so the first rect belongs to the
            // first day.
            day.downtimeSeconds = 60;
        }
        const std::string html = ReportHTML::dailyChart(m);
        EXPECT_EQ(attributes(html, "rect", "x")[0], c.firstX);
        EXPECT_EQ(attributes(html, "rect", "width")[0], c.barWidth);
        Strings labels;
        const std::string marker = "fill=\"#6e6e73\">";
        // Only the date labels sit at y 126, so that value finds them and leaves out the scale
        // label, which shares their colour.
        for (auto at = html.find("y=\"126\""); at != std::string::npos;
             at = html.find("y=\"126\"", at + 1)) {
            const auto from = html.find(marker, at) + marker.size();
            labels.push_back(html.substr(from, html.find('<', from) - from));
        }
        EXPECT_EQ(labels, c.labelled);
    }
}

TEST(ReportHTMLChartsTest, QuietPeriodsGetASentenceInsteadOfAChart) {
    ReportModel m = daysModel(30);
    EXPECT_EQ(ReportHTML::dailyChart(m), "<div class=\"keep\">\n<h2>Downtime by day</h2>\n<p>No "
                                         "downtime or slow time on any day of the period.</p>\n"
                                         "</div>\n");
    // Thin monitoring alone does not bring the chart back; it adds a note, so that a quiet period
    // is not mistaken for a fully watched one.
    for (int i : {0, 4, 9}) {
        m.days[static_cast<std::size_t>(i)].monitoredSeconds = 3600;
    }
    EXPECT_TRUE(ReportHTML::dailyChart(m).ends_with(
        "<p class=\"note\">3 of the 30 days were less than 90% monitored; see Coverage.</p>\n"
        "</div>\n"));
}

TEST(ReportHTMLChartsTest, LastDayIsMeasuredAgainstItsPartOfThePeriod) {
    const ZonedCalendar calendar("Europe/London");
    ReportModel m = daysModel(2);
    m.period.end = at("2026-06-02 14:00 +01");
    // The period now ends at 14:00, and all 14 hours were monitored. Measured against a 24-hour
    // day that would be 58% and earn a dot; measured against the day's part of the period it is
    // 100%.
    m.days[1].monitoredSeconds = 14 * 3600;
    // Downtime is set so that a chart is drawn; the quiet sentence would have no circles either,
    // and the test would prove nothing.
    m.days[1].downtimeSeconds = 60;
    EXPECT_EQ(attributes(ReportHTML::dailyChart(m), "circle", "cx"), Strings{});
}

TEST(ReportHTMLChartsTest, SpeedChart) {
    ReportModel m(input(at("2026-06-01 00:00 +01"), at("2026-06-11 00:00 +01")),
                  settings("Europe/London", std::nullopt, 50));
    // One test lies before the period, one halfway, one at its very end, and one has no download
    // figure. The last field says whether the test met the minimum, with nullopt when that is not
    // known.
    m.speedTests = {{at("2026-05-30 12:00 +01"), 36, 10, false},
                    {at("2026-06-06 00:00 +01"), 50, std::nullopt, true},
                    {at("2026-06-11 00:00 +01"), 20, 5, std::nullopt},
                    {at("2026-06-05 00:00 +01"), std::nullopt, 5, std::nullopt}};
    // Dots stay between x 4 and 476, so the early test sits at the left edge. The plot is 84 high
    // from y 98: 36 of 50 Mbps gives 98 - 60.5 = 37.5. Colour follows the stored verdict, not the
    // figure, so 20 Mbps without a verdict is blue. The test with no download has no dot, and the
    // right label names the last day inside the period, as its end is exclusive.
    EXPECT_EQ(ReportHTML::speedChart(m),
              "<figure>\n<svg viewBox=\"0 0 480 120\" width=\"100%\" role=\"img\" "
              "aria-label=\"Download speed of each test\" xmlns=\"http://www.w3.org/2000/svg\" "
              "font-family=\"-apple-system,'Helvetica Neue','Liberation Sans',sans-serif\">\n"
              "<line x1=\"0\" y1=\"14\" x2=\"480\" y2=\"14\" stroke=\"#e5e5ea\" "
              "stroke-width=\"0.5\"/>\n"
              "<text x=\"480\" y=\"10\" text-anchor=\"end\" font-size=\"7.5\" fill=\"#6e6e73\">"
              "50 Mbps</text>\n"
              "<line x1=\"0\" y1=\"14\" x2=\"480\" y2=\"14\" stroke=\"#1d1d1f\" "
              "stroke-width=\"0.6\" stroke-dasharray=\"3 2\"/>\n"
              "<circle cx=\"4\" cy=\"37.5\" r=\"2.2\" fill=\"#ff3b30\"/>\n"
              "<circle cx=\"240\" cy=\"14\" r=\"2.2\" fill=\"#0071e3\"/>\n"
              "<circle cx=\"476\" cy=\"64.4\" r=\"2.2\" fill=\"#0071e3\"/>\n"
              "<line x1=\"0\" y1=\"98\" x2=\"480\" y2=\"98\" stroke=\"#c7c7cc\" "
              "stroke-width=\"0.6\"/>\n"
              "<text x=\"0\" y=\"112\" font-size=\"7.5\" fill=\"#6e6e73\">1 Jun</text>\n"
              "<text x=\"480\" y=\"112\" text-anchor=\"end\" font-size=\"7.5\" "
              "fill=\"#6e6e73\">10 Jun</text>\n"
              "</svg>\n<figcaption><span class=\"key speed\"></span>At or above your minimum"
              "<span class=\"key down\"></span>Below it<span class=\"key line\"></span>Your "
              "minimum guaranteed speed</figcaption>\n</figure>\n");

    m.settings.minimumDownloadMbps = std::nullopt;
    m.speedTests = {{at("2026-06-02 00:00 +01"), 80, 1, std::nullopt},
                    {at("2026-06-03 00:00 +01"), 12000, 1, std::nullopt}};
    const std::string plain = ReportHTML::speedChart(m);
    // A speed of 12000 becomes the top itself, while 80 below is taken up to 100.
    EXPECT_EQ(topLabel(plain), "12000 Mbps");
    EXPECT_TRUE(plain.find("stroke-dasharray") == std::string::npos);
    EXPECT_TRUE(plain.ends_with("<figcaption><span class=\"key speed\"></span>Download"
                                "</figcaption>\n</figure>\n"));
    m.speedTests[1].downloadMbps = 80;
    EXPECT_EQ(topLabel(ReportHTML::speedChart(m)), "100 Mbps");
    // One measured download is left, too few for a chart, although the list still holds two tests.
    m.speedTests[1].downloadMbps = std::nullopt;
    EXPECT_EQ(ReportHTML::speedChart(m), "");
}
