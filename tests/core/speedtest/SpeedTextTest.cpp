#include "speedtest/SpeedText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace skelvane {
namespace {

TEST(SpeedTextTest, Mbps) {
    struct Case {
        std::optional<double> speed;
        const char* text;
    };
    const Case cases[] = {
        {std::nullopt, "-"},
        {0, "0 Mbps"},
        {12.04, "12 Mbps"},
        {12.06, "12.1 Mbps"},
        {12.3, "12.3 Mbps"},
        {0.05, "0.1 Mbps"},   // one decimal as printf rounds the stored value
        {48.25, "48.2 Mbps"}, // 48.25 is stored exactly and printf rounds its tie to even
        {99.96, "100 Mbps"},
        {100, "100 Mbps"},
        {100.5, "101 Mbps"},
        {150.4, "150 Mbps"},
        {2.5, "2.5 Mbps"},
        {1234567.8, "1234568 Mbps"},
        {-0.01, "0 Mbps"},
        {std::nan(""), "-"},
        {std::numeric_limits<double>::infinity(), "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SpeedText::mbps(c.speed), c.text);
    }
}

} // namespace
} // namespace skelvane
