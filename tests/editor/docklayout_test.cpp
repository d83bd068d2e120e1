/*
 * Checks the dock geometry: how a viewport is cut into five areas, and how windows docked in one
 * area share it.
 */
#include "editor/docklayout.h"
#include "editor/editorwindow.h"

#include <gtest/gtest.h>

namespace Vessin {
namespace {

TEST(DockLayoutTest, FiveAreasOfAThousandByEightHundredViewport)
{
    // Right takes a quarter of the width at full height (250). Bottom takes 35% of the height, 280
    // of 800, below the rest. Left takes 30% of the remaining 750 (225), top takes 30% of the
    // remaining 520 (156), and centre keeps 525 by 364.
    const DockLayout::Areas areas = DockLayout::ComputeAreas({0.0f, 0.0f, 1000.0f, 800.0f});
    struct Case {
        int location;
        DockRect expected;
    };
    const Case cases[] = {
        {DOCK_RIGHT, {750.0f, 0.0f, 250.0f, 800.0f}},
        {DOCK_BOTTOM, {0.0f, 520.0f, 750.0f, 280.0f}},
        {DOCK_LEFT, {0.0f, 0.0f, 225.0f, 520.0f}},
        {DOCK_TOP, {225.0f, 0.0f, 525.0f, 156.0f}},
        {DOCK_CENTRE, {225.0f, 156.0f, 525.0f, 364.0f}},
        {DOCK_NONE, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        const DockRect& got = areas[c.location];
        EXPECT_FLOAT_EQ(got.x, c.expected.x);
        EXPECT_FLOAT_EQ(got.y, c.expected.y);
        EXPECT_FLOAT_EQ(got.width, c.expected.width);
        EXPECT_FLOAT_EQ(got.height, c.expected.height);
    }
}

TEST(DockLayoutTest, AreasFollowAnOffsetViewport)
{
    // Below a 20-pixel menu bar: every area moves down with it and none leaves the viewport.
    const DockRect viewport{0.0f, 20.0f, 1280.0f, 700.0f};
    const DockLayout::Areas areas = DockLayout::ComputeAreas(viewport);
    float covered = 0.0f;
    for (int location = DOCK_LEFT; location <= DOCK_CENTRE; ++location) {
        const DockRect& area = areas[location];
        EXPECT_GE(area.y, 20.0f);
        EXPECT_LE(area.x + area.width, 1280.0f + 1e-3f);
        EXPECT_LE(area.y + area.height, 720.0f + 1e-3f);
        covered += area.width * area.height;
    }
    // The tiling is checked through the sum of the areas, with one unit of slack for float
    // rounding.
    EXPECT_NEAR(covered, 1280.0f * 700.0f, 1.0f) << "the five areas tile the viewport";
}

TEST(DockLayoutTest, WindowsSharingAnAreaSplitItAlongItsLongerSide)
{
    const DockRect column{0.0f, 0.0f, 200.0f, 600.0f};
    // A single window keeps the whole area. The 600-tall column is split along its height into
    // halves 300 high.
    EXPECT_EQ(DockLayout::ShareArea(column, 0, 1), column);
    EXPECT_EQ(DockLayout::ShareArea(column, 0, 2), (DockRect{0.0f, 0.0f, 200.0f, 300.0f}));
    EXPECT_EQ(DockLayout::ShareArea(column, 1, 2), (DockRect{0.0f, 300.0f, 200.0f, 300.0f}));
    const DockRect strip{10.0f, 500.0f, 900.0f, 100.0f};
    // The 900-wide strip is split along its width into thirds of 300, and the third one starts at
    // 10 + 2 × 300 = 610.
    EXPECT_EQ(DockLayout::ShareArea(strip, 2, 3), (DockRect{610.0f, 500.0f, 300.0f, 100.0f}));
}

} // namespace
} // namespace Vessin
