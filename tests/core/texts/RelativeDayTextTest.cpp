#include "texts/RelativeDayText.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace skelvane {
namespace {

// Instants below are Europe/London wall-clock times, written beside their epoch seconds.
constexpr Instant wed5Jun1500 = 1717596000;

TEST(RelativeDayTextTest, Format) {
    struct Case {
        const char* name;
        Instant instant;
        Instant now;
        bool seconds;
        const char* text;
    };
    const Case cases[] = {
        {"today with seconds", 1717592709 /* 5 Jun 14:05:09 */, wed5Jun1500, true,
         "Today 14:05:09"},
        {"today without seconds", 1717592709, wed5Jun1500, false, "Today 14:05"},
        {"just before midnight yesterday", 1717541970 /* 4 Jun 23:59:30 */, wed5Jun1500, false,
         "Yesterday 23:59"},
        {"two days ago, same year", 1717419900 /* 3 Jun 14:05 */, wed5Jun1500, false,
         "Mon 3 Jun 14:05"},
        {"previous year, two days ago", 1704060600 /* 31 Dec 2023 22:10 */,
         1704189600 /* 2 Jan 2024 10:00 */, false, "Sun 31 Dec 2023 22:10"},
        {"later today", 1717628399 /* 5 Jun 23:59:59 */, wed5Jun1500, false, "Today 23:59"},
        {"tomorrow", 1717660800 /* 6 Jun 09:00 */, wed5Jun1500, false, "Thu 6 Jun 09:00"},
        // In UTC both instants fall on 4 June; in London the instant is the day before now.
        {"day boundary of the zone", 1717541400 /* 4 Jun 23:50 BST */,
         1717543800 /* 5 Jun 00:30 BST */, false, "Yesterday 23:50"},
        // 31 March 2024 had 23 hours: 86,400 s before now is already 30 March.
        {"yesterday is a calendar day", 1711875600 /* 31 Mar 10:00 */, 1711927800 /* 1 Apr 00:30 */,
         false, "Yesterday 10:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RelativeDayText::format(c.instant, c.now, "Europe/London", "en_GB", c.seconds),
                  c.text);
    }
}

TEST(RelativeDayTextTest, DaysFollowTheGivenZone) {
    // 4 Jun 23:50 in London is already 5 Jun 07:50 in Tokyo, the same day as now there.
    EXPECT_EQ(RelativeDayText::format(1717541400, 1717543800, "Asia/Tokyo", "en_GB", false),
              "Today 07:50");
}

TEST(RelativeDayTextTest, UnknownZoneIsAnError) {
    EXPECT_THROW(RelativeDayText::format(0, 0, "Mars/Olympus", "en_GB", false),
                 std::invalid_argument);
}

} // namespace
} // namespace skelvane
