/*
 * Checks the part of the HTML report that sets out the UK regulator's guidance on compensation and
 * broadband speeds. Each test builds a one-week model with no incidents, renders it with a set of
 * OfcomFigures, and looks for exact stretches of the result. Between them they cover the fixed
 * wording, the sentence that depends on the nation, and the escaping of provider names.
 */
#include "report/ReportHTML.h"
#include "report/WorkingDays.h"

#include "ReportFixture.h"

#include <gtest/gtest.h>

using namespace skelvane;
using namespace skelvane::reportfixture;

namespace {

// The nation is the only thing that varies between these models, so a difference in the rendered
// text can come only from it or from the figures passed in.
ReportModel ukModel(std::optional<UKNation> nation) {
    return ReportModel(input(at("2026-07-01 00:00 +01"), at("2026-07-08 00:00 +01")),
                       settings("Europe/London", nation));
}

} // namespace

TEST(ReportHTMLAppendixTest, WritesTheRegulatorsSchemes) {
    const OfcomFigures& figures = OfcomFigures::current();
    const std::string html = ReportHTML::ukAppendix(ukModel(UKNation::scotland), figures);
    // The provider names and the daily amount come from the current figures but are spelled out
    // here, so updating those figures means updating this text as well.
    EXPECT_TRUE(html.starts_with(
        "<div class=\"keep\">\n<h2>UK: Ofcom guidance</h2>\n<h3>Automatic compensation</h3>\n"
        "<p>Automatic compensation is an industry code of practice, not a law. Providers that "
        "have signed up: BT, EE, Hyperoptic, Plusnet, Sky (including NOW Broadband), TalkTalk "
        "(with restrictions off the Openreach network), Utility Warehouse, Virgin Media, "
        "Vodafone, Zen Internet. Other providers are not bound by it.</p>\n</div>\n<p>Under the "
        "scheme, a loss of service that is not fully fixed two full working days after the "
        "customer reports the fault is paid at £10.34 a day."));
    // The source is passed through the same escaping as the page, so the match holds even if its
    // text has characters that HTML reserves.
    EXPECT_NE(html.find("the full working days from that report to the fix. Working days are "
                        "counted for Scotland, from " +
                        ReportHTML::e(WorkingDays::source) +
                        ". This report is evidence for when the service was down"),
              std::string::npos);
    EXPECT_NE(html.find("<div class=\"keep\">\n<h3>Broadband speeds</h3>\n<p>Ofcom's "
                        "Broadband Speeds Code of Practice is voluntary. Residential "
                        "signatories, from Ofcom's list checked 30 November 2026: BT, EE, "
                        "Plusnet, TalkTalk, Utility Warehouse, Virgin Media, Zen. A signatory"),
              std::string::npos);
    EXPECT_NE(html.find("<p>The speed tests in this report ran on this computer."),
              std::string::npos);
    EXPECT_TRUE(html.ends_with("<p class=\"note\">Sources: " + figures.compensationURL + " and " +
                               figures.speedsCodeURL + ".</p>\n"));
}

TEST(ReportHTMLAppendixTest, NamesTheNationWhoseWorkingDaysCount) {
    // Going through all the cases makes a newly added nation part of this test without an edit
    // here.
    for (const UKNation nation : allCases<UKNation>()) {
        SCOPED_TRACE(toText(nation));
        EXPECT_NE(ReportHTML::ukAppendix(ukModel(nation), OfcomFigures::current())
                      .find("Working days are counted for " + std::string(displayName(nation)) +
                            ", from "),
                  std::string::npos);
    }
    // With no nation the sentence about working days drops out whole, and the text runs straight
    // on from the fix to what the report is evidence for.
    EXPECT_NE(ReportHTML::ukAppendix(ukModel(std::nullopt), OfcomFigures::current())
                  .find("to the fix. This report is evidence"),
              std::string::npos);
}

TEST(ReportHTMLAppendixTest, EscapesTheFigures) {
    // A copy is changed, so the current figures stay as they are for the other tests. The names
    // hold an ampersand and angle brackets, which must come out as entities in both lists of
    // providers.
    OfcomFigures figures = OfcomFigures::current();
    figures.compensationProviders = {"A&B", "<C>"};
    figures.speedsCodeProviders = {"D&E"};
    const std::string html = ReportHTML::ukAppendix(ukModel(UKNation::englandAndWales), figures);
    EXPECT_NE(html.find("signed up: A&amp;B, &lt;C&gt;. Other"), std::string::npos);
    EXPECT_NE(html.find("checked 30 November 2026: D&amp;E. A signatory"), std::string::npos);
}
