/*
 * Checks the window frame worked out for a new content height, where no frame means that the
 * window stays as it is.
 */
#include "settings/SettingsWindowFit.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(SettingsWindowFitTest, Cases) {
    const Rect current{100, 50, 500, 300}; // frame: 60 points of chrome over 240 of content
    struct Case {
        const char* name;
        double content;
        std::optional<double> screen;
        std::optional<Rect> frame;
    };
    // The new height is content plus 60 of chrome: 400 gives 460. With a visible height of 600 the
    // limit is 600 - 32 = 568, which cuts 900 + 60 = 960. Position and width stay untouched in
    // every row.
    const Case cases[] = {
        {"grows down from the same top edge", 400, 1000, Rect{100, 50, 500, 460}},
        {"shrinks up to the same top edge", 100, 1000, Rect{100, 50, 500, 160}},
        {"capped at the visible height less 32", 900, 600, Rect{100, 50, 500, 568}},
        {"no screen, no cap", 900, std::nullopt, Rect{100, 50, 500, 960}},
        {"half a point is no change", 240.5, 1000, std::nullopt},
        {"0.6 points is a change", 240.6, 1000, Rect{100, 50, 500, 300.6}},
        {"same height", 240, 1000, std::nullopt},
        {"no content", 0, 1000, std::nullopt},
        {"negative content", -5, 1000, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SettingsWindowFit::fittedFrame(current, c.content, 60, c.screen), c.frame);
    }
}

} // namespace
} // namespace skelvane
