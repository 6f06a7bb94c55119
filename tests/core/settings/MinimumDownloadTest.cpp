/*
 * Checks both directions of the minimum download field: what typed text is stored as, and what a
 * stored number shows as. Text that is no finite, non-negative number is stored as 0, and 0 shows
 * as an empty field.
 */
#include "settings/MinimumDownload.h"

#include <gtest/gtest.h>

#include <cmath>

namespace skelvane {
namespace {

TEST(MinimumDownloadTest, WhatAnEditStores) {
    struct Case {
        const char* typed;
        double stored;
    };
    const Case cases[] = {
        {"36,5", 36.5},
        {" 150\t", 150},
        {"+12", 12},
        {"0", 0},
        {"", 0},
        {"abc", 0},
        {"-5", 0},
        {"-0", 0},
        {"12abc", 0},
        {"1.5.2", 0},
        // Only finite numbers: these read as numbers to the parser but are no speed.
        {"inf", 0},
        {"INF", 0},
        {"nan", 0},
        {"1e999", 0},
        {"-inf", 0},
        {"1e3", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        const double stored = MinimumDownload::parse(c.typed);
        EXPECT_EQ(stored, c.stored);
        // EXPECT_EQ counts -0.0 and 0.0 as equal, so the sign bit of "-0" needs its own check.
        EXPECT_FALSE(std::signbit(stored));
    }
}

TEST(MinimumDownloadTest, WhatTheFieldShows) {
    EXPECT_EQ(MinimumDownload::text(0), "");
    EXPECT_EQ(MinimumDownload::text(-3), "");
    EXPECT_EQ(MinimumDownload::text(36.5), "36.5");
    // The fraction goes at 150.4 but stays at 36.5.
    EXPECT_EQ(MinimumDownload::text(150.4), "150");
    EXPECT_EQ(MinimumDownload::text(80), "80");
}

} // namespace
} // namespace skelvane
