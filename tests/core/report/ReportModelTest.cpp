/*
 * Checks the parts of ReportModel that concern the report as a whole: default settings, the
 * regulator's figures, a model built from empty input, the zone that decides the days, and the
 * text forms of gap reasons. The models are built from a ReportInput and ReportSettings and read
 * straight after construction.
 */
#include "report/ReportModel.h"

#include "ReportFixture.h"

#include <gtest/gtest.h>

using namespace skelvane;
using namespace skelvane::reportfixture;

namespace {

TEST(ReportModelTest, SettingsWithoutTargetsCarryTheDefaults) {
    EXPECT_EQ(settings().internetTargets,
              (std::vector<std::string>{"1.1.1.1", "8.8.8.8", "9.9.9.9"}));
    // Targets given here replace the defaults; they are not added to them.
    const ReportSettings own(std::nullopt, std::nullopt, std::nullopt, Thresholds::standard(),
                             IncidentRules::standard(), 10, 2, 60, 15, {"192.0.2.9"}, "UTC");
    EXPECT_EQ(own.internetTargets, std::vector<std::string>{"192.0.2.9"});
}

TEST(ReportModelTest, RegulatorFiguresOnlyForAUKNation) {
    const ReportInput in = input(at("2026-01-05 00:00 +00"), at("2026-01-06 00:00 +00"));
    // Without a nation the figures are absent. With one they are the same current() set, whichever
    // nation it is.
    EXPECT_FALSE(ReportModel(in, settings()).ofcom);
    for (const UKNation nation : allCases<UKNation>()) {
        SCOPED_TRACE(std::string(toText(nation)));
        EXPECT_EQ(ReportModel(in, settings("Europe/London", nation)).ofcom,
                  OfcomFigures::current());
    }
    const OfcomFigures& figures = OfcomFigures::current();
    EXPECT_EQ(figures.lossOfServicePerDay, "£10.34");
    ASSERT_EQ(figures.compensationProviders.size(), 10u);
    EXPECT_EQ(figures.compensationProviders.front(), "BT");
    EXPECT_EQ(figures.speedsCodeProviders.back(), "Zen");
}

TEST(ReportModelTest, EmptyInputGivesACompleteModel) {
    // The 36 hours from 18:00 on the 5th to 06:00 on the 7th touch three calendar days, which
    // gives three day rows even with no data. The generation time of 99 lies far before the period
    // and must come through unchanged.
    const ReportInput in = input(at("2026-01-05 18:00 +00"), at("2026-01-07 06:00 +00"), 99);
    const ReportSettings s = settings("Europe/London", UKNation::scotland, 100);
    const ReportModel model(in, s);
    EXPECT_EQ(model.period, in.period);
    EXPECT_EQ(model.generatedAt, 99);
    EXPECT_EQ(model.settings, s);
    EXPECT_DOUBLE_EQ(model.coverage.share, 0);
    // With nothing monitored, the whole period is one gap, not one for each day.
    EXPECT_EQ(model.coverage.listedGaps.size(), 1u);
    EXPECT_TRUE(model.incidents.empty());
    EXPECT_EQ(model.summary, ReportModel::Summary{});
    ASSERT_EQ(model.days.size(), 3u);
    EXPECT_EQ(model.days[2].day, at("2026-01-07 00:00 +00"));
    EXPECT_TRUE(model.hours.empty());
    EXPECT_EQ(model.degradation, ReportModel::Measurements{});
    EXPECT_TRUE(model.speedTests.empty());
    EXPECT_TRUE(model.networks.empty());
    EXPECT_FALSE(model.tunnelActive);
}

TEST(ReportModelTest, DaysAreThoseOfTheReportsZone) {
    // 23:00 UTC on 5 January is already the 6th in Tokyo, and still the 5th in New York.
    const ReportInput in = input(at("2026-01-05 23:00 +00"), at("2026-01-05 23:30 +00"));
    // A day row can start before the period does: midnight on the 6th in Tokyo is 15:00 UTC on the
    // 5th, eight hours before the period begins. at(0) throws if there is no row.
    EXPECT_EQ(ReportModel(in, settings("Asia/Tokyo")).days.at(0).day, at("2026-01-06 00:00 +09"));
    EXPECT_EQ(ReportModel(in, settings("America/New_York")).days.at(0).day,
              at("2026-01-05 00:00 -05"));
    // A zone the time-zone data does not know gives GMT days rather than no report.
    EXPECT_EQ(ReportModel(in, settings("Nowhere/Atlantis")).days.at(0).day,
              at("2026-01-05 00:00 +00"));
}

TEST(ReportModelTest, GapReasonsKeepTheirCaseNames) {
    using Reason = ReportModel::GapReason;
    // Reading back the written text must give the same reason, and unknown text gives nullopt, not
    // some default reason.
    for (const Reason reason : allCases<Reason>()) {
        EXPECT_EQ(fromText<Reason>(toText(reason)), reason);
    }
    EXPECT_EQ(toText(Reason::appNotRunning), "appNotRunning");
    EXPECT_EQ(fromText<Reason>("Asleep"), std::nullopt);
}

} // namespace
