#include "texts/DurationText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace skelvane {
namespace {

TEST(DurationTextTest, Format) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {-5, "0 s"},
        {0, "0 s"},
        {59.9, "59 s"},
        {60, "1 min"},
        {119.99, "1 min"},
        {3599, "59 min"},
        {3600, "1 h"},
        {3659, "1 h"},
        {3660, "1 h 1 min"},
        {86399, "23 h 59 min"},
        {86400, "1 d"},
        {90000, "1 d 1 h"},
        {90060, "1 d 1 h"},
        {12 * 86400 + 23 * 3600 + 3599, "12 d 23 h"},
        {1000 * 86400, "1000 d"}, // no digit grouping
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(DurationText::format(c.seconds), c.text);
    }
}

TEST(DurationTextTest, ValuesOutsideTheRangeStayReadable) {
    EXPECT_EQ(DurationText::format(std::nan("")), "0 s");
    EXPECT_EQ(DurationText::format(-std::numeric_limits<double>::infinity()), "0 s");
    // Clamped to the largest 64-bit count of seconds.
    const std::string largest = "106751991167300 d 15 h";
    EXPECT_EQ(DurationText::format(std::numeric_limits<double>::infinity()), largest);
    EXPECT_EQ(DurationText::format(1e300), largest);
}

} // namespace
} // namespace skelvane
