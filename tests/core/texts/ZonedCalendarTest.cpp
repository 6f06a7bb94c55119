#include "texts/ZonedCalendar.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(ZonedCalendarTest, StartOfDay) {
    struct Case {
        const char* name;
        const char* zone;
        Instant instant;
        int days;
        Instant start;
    };
    const Case cases[] = {
        {"same day", "Europe/London", 1717596000 /* 5 Jun 2024 15:00 BST */, 0,
         1717542000 /* 5 Jun 00:00 BST */},
        {"the zone's midnight, not UTC's", "Europe/London", 1717543800 /* 5 Jun 00:30 BST */, 0,
         1717542000},
        {"a day back", "Europe/London", 1717596000, -1, 1717455600 /* 4 Jun 00:00 BST */},
        {"the day after a 23-hour day", "Europe/London", 1711875600 /* 31 Mar 2024 10:00 */, 1,
         1711926000 /* 1 Apr 00:00 BST */},
        {"29 days back across the spring change", "Europe/London",
         1711926000 + 12 * 3600 /* 1 Apr 12:00 BST */, -29, 1709424000 /* 3 Mar 00:00 GMT */},
        {"a day back onto a 25-hour day", "Europe/London", 1730073600 + 3600 /* 28 Oct 01:00 */, -1,
         1729983600 /* 27 Oct 2024 00:00 BST */},
        // The clocks went from 00:00 to 01:00 there: the day began at 01:00.
        {"skipped midnight", "America/Sao_Paulo", 1541300400 + 7200 /* 4 Nov 2018 03:00 */, 0,
         1541300400 /* 4 Nov 01:00 -02 */},
        // The clocks went from 01:00 back to 00:00 there: the day began at the first midnight.
        {"repeated midnight", "America/Havana", 1699156800 + 5400 /* 5 Nov 2023 00:30 CST */, 0,
         1699156800 /* 5 Nov 00:00 CDT */},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZonedCalendar(c.zone).startOfDay(c.instant, c.days), c.start);
    }
}

} // namespace
} // namespace skelvane
