/*
 * Checks when a network lookup may be tried again: after 300 s without an answer, after 3600 s
 * with one, and at once if there was no earlier attempt.
 */
#include "model/NetworkLookupSchedule.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(NetworkLookupScheduleTest, IsDue) {
    struct Case {
        const char* name;
        std::optional<Instant> lastAttempt;
        bool haveAnswer;
        bool due;
    };
    const Instant now = 1'000'000;
    // Both limits are inclusive, so 299 s waits and 300 s is due. An attempt time after now is due
    // even with an answer kept; otherwise a clock set back could hold up lookups until it caught
    // up.
    const Case cases[] = {
        {"never tried", std::nullopt, false, true},
        {"never tried, answer kept", std::nullopt, true, true},
        {"retry after 299 s", now - 299, false, false},
        {"retry after 300 s", now - 300, false, true},
        {"answered, 300 s", now - 300, true, false},
        {"answered, 3599 s", now - 3599, true, false},
        {"answered, 3600 s", now - 3600, true, true},
        {"just tried", now, false, false},
        {"attempt in the future", now + 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NetworkLookupSchedule::isDue(now, c.lastAttempt, c.haveAnswer), c.due);
    }
}

} // namespace
} // namespace skelvane
