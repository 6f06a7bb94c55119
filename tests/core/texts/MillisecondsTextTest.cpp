#include "texts/MillisecondsText.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(MillisecondsTextTest, Format) {
    struct Case {
        double milliseconds;
        const char* text;
    };
    const Case cases[] = {
        {0.04, "0 ms"},   {3.0, "3 ms"},      {3.2, "3.2 ms"},     {4.26, "4.3 ms"},
        {9.94, "9.9 ms"}, {9.96, "10 ms"},    {10, "10 ms"},       {10.5, "11 ms"},
        {12.5, "13 ms"},  {148.49, "148 ms"}, {1234.6, "1235 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        EXPECT_EQ(MillisecondsText::format(c.milliseconds), c.text);
    }
}

} // namespace
} // namespace skelvane
