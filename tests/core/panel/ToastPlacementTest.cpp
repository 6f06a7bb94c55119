/*
 * Checks where toastFrame puts a 40 px high toast, given its width, an optional anchor rectangle
 * and an optional usable screen area, with y growing downwards. The rows run through one assertion
 * and cover both panel positions, clamping at the sides, and the fallbacks when the anchor or the
 * screen is absent.
 */
#include "panel/ToastPlacement.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// A 1440 x 900 screen with a 28 px top panel, or the same panel at the bottom.
constexpr Rect topPanelArea{0, 28, 1440, 872};
constexpr Rect bottomPanelArea{0, 0, 1440, 872};

TEST(ToastPlacementTest, Frames) {
    struct Case {
        const char* name;
        double width;
        std::optional<Rect> anchor;
        std::optional<Rect> screen;
        Rect frame;
    };
    // The toast is centred on the anchor (1200 + 12 - 80 = 1132) with an 8 px gap: 2 + 24 + 8 = 34
    // below it, 876 - 8 - 40 = 828 above it. Near the right edge x stops at 1440 - 8 - 160 = 1272.
    // When both side margins cannot hold, the right one wins: 1440 - 8 - 1500 = -68.
    const Case cases[] = {
        {"centred under the tray icon",
         160,
         Rect{1200, 2, 24, 24},
         topPanelArea,
         {1132, 34, 160, 40}},
        {"pulled left near the right edge",
         160,
         Rect{1410, 2, 24, 24},
         topPanelArea,
         {1272, 34, 160, 40}},
        {"pushed right near the left edge",
         160,
         Rect{0, 2, 24, 24},
         topPanelArea,
         {8, 34, 160, 40}},
        {"above a tray at the bottom",
         160,
         Rect{1200, 876, 24, 24},
         bottomPanelArea,
         {1132, 828, 160, 40}},
        {"no anchor: top centre of the usable area",
         160,
         std::nullopt,
         topPanelArea,
         {640, 40, 160, 40}},
        {"anchor of no size: top centre of the usable area",
         160,
         Rect{0, 0, 0, 0},
         topPanelArea,
         {640, 40, 160, 40}},
        {"anchor of no width: top centre of the usable area",
         160,
         Rect{600, 0, 0, 24},
         topPanelArea,
         {640, 40, 160, 40}},
        {"wider than the screen ends 8 px from the right",
         1500,
         Rect{700, 2, 24, 24},
         topPanelArea,
         {-68, 34, 1500, 40}},
        {"no screen: under the anchor, unclamped",
         160,
         Rect{-50, 0, 20, 20},
         std::nullopt,
         {-120, 28, 160, 40}},
        {"no screen and no anchor", 160, std::nullopt, std::nullopt, {0, 0, 160, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toastFrame(c.width, 40, c.anchor, c.screen), c.frame);
    }
}

} // namespace
} // namespace skelvane
