/*
 * Fixes the rows that the settings pickers offer: their titles, their order and the value behind a
 * title. Changing a choice list therefore means changing the expected lists here too. The last
 * test goes the other way, from a stored value to the row that represents it.
 */
#include "settings/SettingsChoices.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// Reduces rows to their titles in row order, so that a whole list can be compared at once and a
// failure prints readable text.
std::vector<std::string> titles(const std::vector<SettingsChoice>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) {
        result.push_back(row.title);
    }
    return result;
}

TEST(SettingsChoicesTest, RowTitles) {
    using List = std::vector<std::string>;
    EXPECT_EQ(titles(SettingsChoices::interval()), (List{"Every 10 seconds", "Every 20 seconds",
                                                         "Every 30 seconds", "Every 60 seconds"}));
    EXPECT_EQ(titles(SettingsChoices::latency()).front(), "Over 100 ms");
    EXPECT_EQ(titles(SettingsChoices::loss()), (List{"10% or more", "25% or more", "50% or more"}));
    EXPECT_EQ(titles(SettingsChoices::sustainedLoss()),
              (List{"Off", "2% or more", "3% or more", "5% or more", "10% or more"}));
    EXPECT_EQ(titles(SettingsChoices::speedTestEvery()),
              (List{"Only when I ask", "Every hour", "Every 3 hours", "Every 6 hours",
                    "Every 12 hours"}));
    EXPECT_EQ(titles(SettingsChoices::notifyMinutes()),
              (List{"Every outage", "Outages over 1 min", "Outages over 2 min",
                    "Outages over 5 min", "Outages over 10 min", "Outages over 30 min"}));
}

TEST(SettingsChoicesTest, HoursAndNations) {
    const auto hours = SettingsChoices::hours();
    // Stops the test on a wrong size, because the indexing below needs the rows to be there.
    ASSERT_EQ(hours.size(), 24u);
    EXPECT_EQ(hours.front(), (SettingsChoice{"00:00", 0}));
    // Values are minutes since midnight: 7 * 60 = 420, and the last row is 23 * 60 = 1380.
    EXPECT_EQ(hours[7], (SettingsChoice{"07:00", 420}));
    EXPECT_EQ(hours.back(), (SettingsChoice{"23:00", 1380}));
    const auto nations = SettingsChoices::ukNation();
    ASSERT_EQ(nations.size(), 4u);
    EXPECT_EQ(nations[0], (SettingsTextChoice{"Not in the UK", "none"}));
    EXPECT_EQ(nations[2], (SettingsTextChoice{"Scotland", "scotland"}));
}

// A stored value no row offers selects no row.
TEST(SettingsChoicesTest, IndexOfStoredValue) {
    // Indexes count from 0, so 30 is the third row after 10 and 20.
    EXPECT_EQ(SettingsChoices::indexOf(SettingsChoices::interval(), 30), 2);
    EXPECT_EQ(SettingsChoices::indexOf(SettingsChoices::interval(), 45), -1);
    EXPECT_EQ(SettingsChoices::indexOf(SettingsChoices::hours(), 1500), -1);
    // 90 minutes is 01:30, between two full hours; it is not rounded to a neighbour.
    EXPECT_EQ(SettingsChoices::indexOf(SettingsChoices::hours(), 90), -1);
}

} // namespace
} // namespace skelvane
