/*
 * Checks the exact text of a log line, and that a message's callable is not run while logging is
 * off.
 */
#include "debug/Log.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(LogTest, LineHasStampMessageAndLineFeed) {
    struct Case {
        const char* name;
        long long ms;
        const char* expected;
    };
    // The time counts milliseconds since midnight: 14:03:07.215 is 50,587 s and 215 ms, and
    // 86,399,999 is one short of a full day.
    const Case cases[] = {
        {"just after midnight", 5, "[00:00:00.005] panel hidden\n"},
        {"afternoon", ((14 * 60 + 3) * 60 + 7) * 1000LL + 215, "[14:03:07.215] panel hidden\n"},
        {"last millisecond", 86'399'999, "[23:59:59.999] panel hidden\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Log::line(c.ms, "panel hidden"), c.expected);
    }
}

TEST(LogTest, MessageIsNotBuiltWhileOff) {
    Log::setEnabled(false);
    bool built = false;
    Log::debug([&] {
        built = true;
        return std::string("costly");
    });
    EXPECT_FALSE(built);
}

} // namespace
} // namespace skelvane
