/*
 * Pins the exact wording the report uses for durations, percentages, speeds, dates, names and
 * notes. Each test passes plain values straight to a static ReportFormat function and compares the
 * whole string, so no report model is built. The cases sit on the edges where the wording changes:
 * a rounding step, a change of unit, midnight in another zone, or the length limit of a note.
 */
#include "report/ReportFormat.h"

#include "ReportFixture.h"

#include <gtest/gtest.h>

using namespace skelvane;
using namespace skelvane::reportfixture;

TEST(ReportFormatTest, WritesDurationsInTheirLargestTwoUnits) {
    // Seconds are rounded first, so 59.5 becomes 60 and moves up to "1 min". Smaller units are
    // then dropped, not rounded: 3599 is 59 min 59 s and reads "59 min". Only the two units next
    // to each other count, so 3 days and 3599 s read "3 d": the hours are zero, and the 59 minutes
    // are not shown in their place.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0 s"},
        {-5, "-5 s"},
        {45, "45 s"},
        {59.4, "59 s"},
        {59.5, "1 min"},
        {3599, "59 min"},
        {3600, "1 h"},
        {3660, "1 h 1 min"},
        {7199, "1 h 59 min"},
        {86399, "23 h 59 min"},
        {86400, "1 d"},
        {90000, "1 d 1 h"},
        {3 * 86400 + 3599, "3 d"},
    };
    for (const auto& c : cases) {
        // Names the failing row by its seconds, as all rows share one assertion.
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(ReportFormat::duration(c.seconds), c.text);
    }
}

TEST(ReportFormatTest, WritesFiguresWithAPointAndTheirThresholds) {
    EXPECT_EQ(ReportFormat::percent(0.9923), "99.2%");
    EXPECT_EQ(ReportFormat::percent(1), "100.0%");
    EXPECT_EQ(ReportFormat::percent(0), "0.0%");
    // Rounding to one decimal can reach 100.0% although some time is missing.
    EXPECT_EQ(ReportFormat::percent(0.99951), "100.0%");
    EXPECT_EQ(ReportFormat::milliseconds(std::nullopt), "not measured");
    EXPECT_EQ(ReportFormat::milliseconds(8.44), "8.4 ms");
    // The number of decimals is chosen before rounding: 9.96 is under 10, so it keeps one decimal
    // and reads "10.0 ms", while 10 itself reads "10 ms". Speeds follow the same rule.
    EXPECT_EQ(ReportFormat::milliseconds(9.96), "10.0 ms");
    EXPECT_EQ(ReportFormat::milliseconds(10), "10 ms");
    EXPECT_EQ(ReportFormat::milliseconds(152.4), "152 ms");
    EXPECT_EQ(ReportFormat::mbps(std::nullopt), "not measured");
    EXPECT_EQ(ReportFormat::mbps(7.5), "7.5 Mbps");
    EXPECT_EQ(ReportFormat::mbps(9.96), "10.0 Mbps");
    EXPECT_EQ(ReportFormat::mbps(512), "512 Mbps");
}

TEST(ReportFormatTest, WritesDatesInTheGivenZone) {
    const Instant t = at("2026-07-06 14:05:09 +01");
    EXPECT_EQ(ReportFormat::dateTime(t, "Europe/London"), "Mon 6 Jul 2026, 14:05:09");
    // The last argument decides only whether the year is written.
    EXPECT_EQ(ReportFormat::shortDateTime(t, "Europe/London", true), "Mon 6 Jul 2026, 14:05:09");
    EXPECT_EQ(ReportFormat::shortDateTime(t, "Europe/London", false), "Mon 6 Jul, 14:05:09");
    EXPECT_EQ(ReportFormat::time(t, "Europe/London"), "14:05:09");
    EXPECT_EQ(ReportFormat::day(t, "Europe/London"), "Mon 6 Jul 2026");
    // The zone decides the day, the month and the year.
    const Instant newYear = at("2026-12-31 23:59:59 +00");
    EXPECT_EQ(ReportFormat::shortDateTime(newYear, "UTC", true), "Thu 31 Dec 2026, 23:59:59");
    // The same instant is one hour later in Berlin in winter, which carries it over midnight into
    // the next day, month and year.
    EXPECT_EQ(ReportFormat::shortDateTime(newYear, "Europe/Berlin", true),
              "Fri 1 Jan 2027, 00:59:59");
}

TEST(ReportFormatTest, NamesFaultsEndsAndGaps) {
    EXPECT_EQ(ReportFormat::faultName(Fault::provider),
              "Provider (router fine, internet unreachable)");
    EXPECT_EQ(ReportFormat::faultName(Fault::thisMac), "This computer (no network connection)");
    EXPECT_EQ(ReportFormat::shortFaultName(Fault::thisMac), "This computer");
    EXPECT_EQ(ReportFormat::shortFaultName(Fault::unknown), "Unknown side");
    EXPECT_EQ(ReportFormat::shortFaultName(Fault::router), "Router or home network");
    // The first argument says why the incident ended and the second whether it is still open.
    // Being open wins, so even a recovered incident reads as still going.
    EXPECT_EQ(ReportFormat::endName(IncidentEnd::recovered, true),
              "Still going when the report was made");
    EXPECT_EQ(ReportFormat::endName(IncidentEnd::recovered, false), "Recovered");
    EXPECT_EQ(ReportFormat::endName(IncidentEnd::monitoringStopped, false),
              "Monitoring stopped (end not seen)");
    EXPECT_EQ(ReportFormat::endName(IncidentEnd::escalated, false), "Became an outage");
    EXPECT_EQ(ReportFormat::endName(std::nullopt, false), "Unknown");
    EXPECT_EQ(ReportFormat::gapName(ReportModel::GapReason::asleep), "Computer asleep or waking");
    EXPECT_EQ(ReportFormat::gapName(ReportModel::GapReason::checksStalled),
              "Checks did not run (no sleep recorded)");
    EXPECT_EQ(ReportFormat::gapName(ReportModel::GapReason::unknown), "No reason recorded");
}

TEST(ReportFormatTest, ShowsALongNoteCutAndMarked) {
    const std::string marker =
        "\u2026 (cut short here; the incidents CSV file holds the whole note)";
    const std::string limit(ReportFormat::longestShownNote, 'a');
    // A family emoji: one grapheme of several code points, never split.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    // The limit counts graphemes, not bytes or code points. With one letter fewer than the limit,
    // a family emoji fills the last place and nothing is cut. A second emoji is one too many: it
    // is dropped whole, the first stays whole, and the marker follows. The marker comes on top of
    // the limit, so a cut note is longer than the limit itself.
    const struct {
        const char* name;
        std::string note;
        std::string shown;
    } cases[] = {
        {"short", "Call ref 7", "Call ref 7"},
        {"at the limit", limit, limit},
        {"at the limit in graphemes, over it in bytes",
         std::string(ReportFormat::longestShownNote - 1, 'a') + family,
         std::string(ReportFormat::longestShownNote - 1, 'a') + family},
        {"one over", limit + "b", limit + marker},
        {"an emoji across the cut",
         std::string(ReportFormat::longestShownNote - 1, 'a') + family + family,
         std::string(ReportFormat::longestShownNote - 1, 'a') + family + marker},
        {"a megabyte", std::string(1'000'000, 'x'),
         std::string(ReportFormat::longestShownNote, 'x') + marker},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportFormat::shownNote(c.note), c.shown);
    }
}
