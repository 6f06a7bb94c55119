/*
 * Checks the counting of full working days and the bank-holiday table behind it, for the three UK
 * nations. Instants are turned into London calendar days before anything is decided, and answers
 * are optional because the table knows the years 2025 to 2029 alone. The last test covers the
 * stored and displayed names of the nations.
 */
#include "report/WorkingDays.h"

#include "ReportFixture.h"

#include <gtest/gtest.h>

using namespace skelvane;
using reportfixture::at;

namespace {

using Nation = UKNation;

struct RangeCase {
    const char* name;
    Nation nation;
    const char* from; // London wall-clock time with its offset
    const char* to;
    // nullopt means that a whole day of the range lies outside the known years, so no count can be
    // given.
    std::optional<int> expected;
};

TEST(WorkingDaysTest, CountsFullWorkingDaysOfTheNation) {
    constexpr auto ew = Nation::englandAndWales;
    // Only days wholly inside the range count. For Easter those are 12 to 23 April, with 8
    // weekdays: England and Wales lose Good Friday and Easter Monday, giving 6, while Scotland
    // loses only Good Friday, giving 7. A partial day outside the known years does not matter,
    // since it would not be counted anyway.
    const RangeCase cases[] = {
        {"same instant", ew, "2025-06-02 09:00 +01", "2025-06-02 09:00 +01", 0},
        {"end before start", ew, "2025-06-03 09:00 +01", "2025-06-02 09:00 +01", 0},
        {"within one working day", ew, "2025-06-02 09:00 +01", "2025-06-02 17:00 +01", 0},
        {"one whole Monday", ew, "2025-06-02 00:00 +01", "2025-06-03 00:00 +01", 1},
        {"Easter, England and Wales", ew, "2025-04-11 15:00 +01", "2025-04-24 10:00 +01", 6},
        {"Easter, Scotland", Nation::scotland, "2025-04-11 15:00 +01", "2025-04-24 10:00 +01", 7},
        {"Easter, Northern Ireland", Nation::northernIreland, "2025-04-11 15:00 +01",
         "2025-04-24 10:00 +01", 6},
        {"Christmas", ew, "2025-12-24 12:00 +00", "2025-12-29 12:00 +00", 0},
        {"last known day", ew, "2029-12-31 00:00 +00", "2030-01-01 00:00 +00", 1},
        {"a whole day of 2030", ew, "2029-12-31 00:00 +00", "2030-01-02 00:00 +00", std::nullopt},
        {"partial day of 2030 only", ew, "2029-12-31 00:00 +00", "2030-01-01 18:00 +00", 1},
        {"a whole day of 2024", ew, "2024-12-31 00:00 +00", "2025-01-01 00:00 +00", std::nullopt},
        {"2024 start, no whole day", ew, "2024-12-31 00:00 +00", "2024-12-31 23:59 +00", 0},
        // The Sunday of a clock change is one day, whatever its length.
        {"spring Sunday and Monday", ew, "2025-03-30 00:00 +00", "2025-04-01 00:00 +01", 1},
        {"autumn Sunday and Monday", ew, "2025-10-26 00:00 +01", "2025-10-28 00:00 +00", 1},
        {"Scottish holiday, Scotland", Nation::scotland, "2026-06-15 00:00 +01",
         "2026-06-16 00:00 +01", 0},
        {"Scottish holiday, England", ew, "2026-06-15 00:00 +01", "2026-06-16 00:00 +01", 1},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WorkingDays(c.nation).fullWorkingDays(at(c.from), at(c.to)), c.expected);
    }
}

TEST(WorkingDaysTest, DaysAreLondonDaysWhateverTheInstantsZone) {
    const WorkingDays days(Nation::englandAndWales);
    // 23:30 UTC on Sunday 29 June is already Monday in London (BST).
    EXPECT_EQ(days.isWorkingDay(at("2025-06-29 23:30 +00")), true);
    // An hour earlier it is 23:30 in London and still Sunday.
    EXPECT_EQ(days.isWorkingDay(at("2025-06-29 22:30 +00")), false);
    // Boxing Day just after midnight London time, which is still the 25th in New York.
    EXPECT_EQ(days.isBankHoliday(at("2025-12-26 00:10 +00")), true);
}

TEST(WorkingDaysTest, KnowsNothingOutsideItsYears) {
    const WorkingDays days(Nation::scotland);
    // Even a Saturday has no answer outside the known years: the result is unknown, not false.
    EXPECT_EQ(days.isWorkingDay(at("2024-12-28 12:00 +00")), std::nullopt); // a Saturday
    EXPECT_EQ(days.isBankHoliday(at("2030-01-01 12:00 +00")), std::nullopt);
    // 30 November 2025 is a Sunday, so the holiday falls on the Monday after it, and Tuesday is an
    // ordinary working day again.
    EXPECT_EQ(days.isBankHoliday(at("2025-12-01 12:00 +00")), true); // St Andrew's Day
    EXPECT_EQ(days.isWorkingDay(at("2025-12-02 12:00 +00")), true);
}

TEST(WorkingDaysTest, TableHoldsEachNationsHolidaysOnWeekdaysOnly) {
    struct Count {
        Nation nation;
        int holidays;
    };
    // Over the five years, 40 is 8 a year and 50 is 10 a year, while 46 is 9 a year and one more,
    // so a fixed yearly number would not fit Scotland.
    for (const Count c : {Count{Nation::englandAndWales, 40}, Count{Nation::scotland, 46},
                          Count{Nation::northernIreland, 50}}) {
        SCOPED_TRACE(std::string(toText(c.nation)));
        const WorkingDays days(c.nation);
        int holidays = 0;
        // Noon UTC is 12:00 or 13:00 in London, so steps of 24 hours visit each date once and
        // never slip over a midnight when the clocks change.
        for (Instant t = at("2025-01-01 12:00 +00"); t < at("2030-01-01 00:00 +00"); t += 86400) {
            // The result is optional, so it is compared with true; testing it bare would also
            // accept a known false.
            if (days.isBankHoliday(t) == true) {
                ++holidays;
                const std::time_t noon = static_cast<std::time_t>(t);
                const int weekday = std::gmtime(&noon)->tm_wday; // 0 is Sunday
                EXPECT_TRUE(weekday != 0 && weekday != 6) << noon;
                EXPECT_EQ(days.isWorkingDay(t), false);
            }
        }
        EXPECT_EQ(holidays, c.holidays);
    }
}

TEST(WorkingDaysTest, NationsByStoredFormAndName) {
    EXPECT_EQ(fromText<UKNation>("scotland"), UKNation::scotland);
    // Stored forms are matched by case, so the display name does not work as a stored form.
    EXPECT_EQ(fromText<UKNation>("Scotland"), std::nullopt);
    EXPECT_EQ(fromText<UKNation>("none"), std::nullopt);
    const auto all = allCases<UKNation>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(displayName(all[0]), "England and Wales");
    EXPECT_EQ(displayName(all[1]), "Scotland");
    EXPECT_EQ(displayName(all[2]), "Northern Ireland");
}

} // namespace
