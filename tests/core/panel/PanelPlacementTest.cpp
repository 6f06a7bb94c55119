#include "panel/PanelPlacement.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using Policy = PanelPositioner::Policy;
using Placement = PanelPositioner::Placement;
using Point = PanelPositioner::Point;
using Screen = PanelPositioner::Screen;

// y grows upwards: a 25 px menu bar along the top of a 1440 x 900 screen, and a second screen
// to its right with a bar of its own.
const Screen laptop{{0, 0, 1440, 900}, {0, 0, 1440, 875}};
const Screen external{{1440, 0, 1920, 1080}, {1440, 0, 1920, 1055}};
// The usable area stops 100 px short of the frame's right edge (a dock on the right).
const Screen dockedRight{{0, 0, 1440, 900}, {0, 0, 1340, 875}};
const Screen sliver{{0, 0, 1440, 900}, {0, 0, 1440, 8}};
const PanelPositioner positioner{8, 6};
const Rect statusItem{1200, 875, 30, 25};

TEST(PanelPlacementTest, Placements) {
    struct Case {
        const char* name;
        std::optional<Rect> anchor;
        PanelPositioner::Size size;
        std::vector<Screen> screens;
        std::optional<Point> pointer;
        Policy policy;
        Placement placement;
    };
    const Case cases[] = {
        {"centred under the icon",
         statusItem,
         {360, 600},
         {laptop},
         std::nullopt,
         Policy::belowStatusItem,
         {{1035, 269, 360, 600}, 0, 180.0, false}},
        // The icon's bottom edge lies inside a bar above the usable area: the panel keeps its
        // gap below the bar rather than touching it.
        {"icon inside a bar above the usable area: gap below the bar",
         Rect{1200, 880, 30, 16},
         {360, 600},
         {laptop},
         std::nullopt,
         Policy::belowStatusItem,
         {{1035, 269, 360, 600}, 0, 180.0, false}},
        {"icon at the right edge: kept a margin inside",
         Rect{1420, 875, 20, 25},
         {360, 600},
         {laptop},
         std::nullopt,
         Policy::belowStatusItem,
         {{1072, 269, 360, 600}, 0, 358.0, false}},
        {"too tall: cut to the usable height less a margin",
         statusItem,
         {360, 1000},
         {laptop},
         std::nullopt,
         Policy::belowStatusItem,
         {{1035, 2, 360, 867}, 0, 180.0, false}},
        {"top right asked for",
         statusItem,
         {360, 600},
         {laptop},
         std::nullopt,
         Policy::topRight,
         {{1072, 267, 360, 600}, 0, std::nullopt, false}},
        {"no anchor: top right of the screen under the pointer",
         std::nullopt,
         {360, 600},
         {laptop, external},
         Point{2000, 500},
         Policy::belowStatusItem,
         {{2992, 447, 360, 600}, 1, std::nullopt, true}},
        {"no anchor and no pointer: top right of the first screen",
         std::nullopt,
         {360, 600},
         {laptop, external},
         std::nullopt,
         Policy::belowStatusItem,
         {{1072, 267, 360, 600}, 0, std::nullopt, true}},
        {"pointer on no screen: the first screen",
         std::nullopt,
         {360, 600},
         {laptop, external},
         Point{-50, 500},
         Policy::belowStatusItem,
         {{1072, 267, 360, 600}, 0, std::nullopt, true}},
        {"anchor on no screen: the pointer's screen",
         Rect{5000, 875, 30, 25},
         {360, 600},
         {laptop, external},
         Point{2000, 500},
         Policy::belowStatusItem,
         {{2992, 447, 360, 600}, 1, std::nullopt, true}},
        {"top right follows the anchor's screen, not the pointer",
         Rect{2000, 1055, 30, 25},
         {360, 600},
         {laptop, external},
         Point{100, 100},
         Policy::topRight,
         {{2992, 447, 360, 600}, 1, std::nullopt, false}},
        // The point below the anchor lies on no screen, its centre on the external one; the
        // panel would reach below the usable area and is raised onto it.
        {"anchor found by its centre, panel raised to the bottom",
         Rect{2000, 0, 30, 25},
         {360, 600},
         {laptop, external},
         std::nullopt,
         Policy::belowStatusItem,
         {{1835, 0, 360, 600}, 1, 180.0, false}},
        {"wider than the usable area: left edge, width kept",
         statusItem,
         {1500, 600},
         {laptop},
         std::nullopt,
         Policy::belowStatusItem,
         {{0, 269, 1500, 600}, 0, 1215.0, false}},
        {"wider than the usable area, top right: left edge",
         statusItem,
         {1500, 600},
         {laptop},
         std::nullopt,
         Policy::topRight,
         {{0, 267, 1500, 600}, 0, std::nullopt, false}},
        {"icon right of the usable area: arrow clamped to the width",
         Rect{1420, 875, 30, 25},
         {360, 600},
         {dockedRight},
         std::nullopt,
         Policy::belowStatusItem,
         {{972, 269, 360, 600}, 0, 360.0, false}},
        {"usable height of 8: no height",
         std::nullopt,
         {360, 600},
         {sliver},
         std::nullopt,
         Policy::topRight,
         {{1072, 0, 360, 0}, 0, std::nullopt, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(positioner.place(c.anchor, c.size, c.screens, c.pointer, c.policy), c.placement);
    }
}

TEST(PanelPlacementTest, NoScreensNoPlacement) {
    for (Policy policy : allCases<Policy>()) {
        EXPECT_EQ(positioner.place(statusItem, {360, 600}, {}, Point{1, 1}, policy), std::nullopt);
    }
}

TEST(PanelPlacementTest, PointsOnScreenEdges) {
    struct Case {
        const char* name;
        Point point;
        std::optional<int> screen;
    };
    const Case cases[] = {
        {"bottom left corner belongs", {0, 0}, 0},
        {"just inside the right edge", {1439.5, 899.5}, 0},
        {"right edge belongs to the next screen", {1440, 100}, 1},
        {"top edge belongs to no screen", {100, 900}, std::nullopt},
        {"left of everything", {-1, 100}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PanelPositioner::screenIndex(c.point, {laptop, external}), c.screen);
    }
}

TEST(PanelPlacementTest, AnchorScreenPrefersThePointBelowTheAnchor) {
    // A screen stacked above the laptop: the anchor's centre lies on its bottom row, the point
    // one below the anchor on the laptop's top row.
    const Screen above{{0, 900, 1440, 900}, {0, 900, 1440, 875}};
    EXPECT_EQ(PanelPositioner::screenIndex(Rect{100, 900, 30, 25}, {above, laptop}), 1);
    EXPECT_EQ(PanelPositioner::screenIndex(Rect{2000, 0, 30, 25}, {laptop, external}), 1);
    EXPECT_EQ(PanelPositioner::screenIndex(Rect{5000, 0, 30, 25}, {laptop, external}),
              std::nullopt);
}

TEST(PanelPlacementTest, HeightBetween120AndTheUsableHeightLess16) {
    EXPECT_EQ(panelHeight(80, 875), 120);
    EXPECT_EQ(panelHeight(500, 875), 500);
    EXPECT_EQ(panelHeight(2000, 875), 859);
}

TEST(PanelPlacementTest, FlipsBetweenYDownAndYUp) {
    // A tray icon in a 25 px top bar of a 900 px desktop, as the desktop reports it.
    const Rect icon{1200, 0, 30, 25};
    EXPECT_EQ(flipVertically(icon, 900), (Rect{1200, 875, 30, 25}));
    EXPECT_EQ(flipVertically(flipVertically(icon, 900), 900), icon);
    // The pointer in the topmost row stays on the screen; the bottom row is y 0.
    const Point top = flipVertically(Point{10, 0}, 900);
    EXPECT_EQ(top, (Point{10, 899}));
    EXPECT_EQ(PanelPositioner::screenIndex(top, {laptop}), 0);
    EXPECT_EQ(flipVertically(Point{10, 899}, 900), (Point{10, 0}));
}

TEST(PanelPlacementTest, PolicyTextIsTheCaseName) {
    EXPECT_EQ(toText(Policy::belowStatusItem), "belowStatusItem");
    EXPECT_EQ(fromText<Policy>("topRight"), Policy::topRight);
    EXPECT_EQ(fromText<Policy>("TopRight"), std::nullopt);
}

} // namespace
} // namespace skelvane
