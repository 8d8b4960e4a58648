/*
 * Checks the two grid helpers with tables of cases: VisibleGridStep, which coarsens a spacing by
 * tens until it is wide enough on screen, and SnapToSpacing, which rounds a coordinate to the
 * grid. Both treat a spacing of zero or less as no grid.
 */
#include "kscore/plan/DrawingGrid.h"
#include "kscore/plan/Canvess.h"

#include <gtest/gtest.h>

TEST(DrawingGrid, StepGrowsByPowersOfTenUnderTenPixels)
{
    struct Case
    {
        const char *name;
        double spacing;
        // How far apart the spacing lies on screen; the scale is chosen to give it.
        double pixels;
        double step;
    };
    const Case cases[] = {
        {"1 m at 20 px stays", 1.0, 20.0, 1.0},
        {"1 m at exactly 10 px stays", 1.0, 10.0, 1.0},
        {"1 m at 9.9 px becomes 10 m", 1.0, 9.9, 10.0},
        {"1 m at 2 px becomes 10 m", 1.0, 2.0, 10.0},
        {"1 m at 1 px becomes 100 m", 1.0, 1.0, 100.0},
        {"1 m at 0.5 px becomes 100 m", 1.0, 0.5, 100.0},
        {"0.5 m at 0.04 px becomes 500 m", 0.5, 0.04, 500.0},
        {"0.1 m at 5 px becomes 1 m", 0.1, 5.0, 1.0},
        {"no spacing draws no grid", 0.0, 20.0, 0.0},
        {"negative spacing draws no grid", -1.0, 20.0, 0.0},
    };
    // A power of two, so multiplying by it does not round: the row at exactly 10 px gets scale
    // 1.25 and must not slip below the limit.
    const double pixelWidth = 0.125;
    for (const Case &c : cases)
    {
        Canvess canvas;
        canvas.SetPixelSize(pixelWidth, pixelWidth);
        // For 0.5 m at 0.04 px the scale is 0.04 * 0.125 / 0.5 = 0.01.
        canvas.SetScale(c.spacing > 0 ? c.pixels * pixelWidth / c.spacing : 1.0, {0, 0});
        const double step = VisibleGridStep(c.spacing, canvas);
        // The tolerance is relative, so a wanted step of 0 has to match exactly.
        EXPECT_NEAR(step, c.step, c.step * 1e-12) << c.name;
        if (step > 0)
        {
            EXPECT_GE(canvas.WorldToDeviceLengthX(step), kMinGridPixels * (1 - 1e-12)) << c.name;
        }
    }
}

TEST(DrawingGrid, SnapRoundsToTheNearestMultipleWithHalvesUpwards)
{
    // Halves go towards positive infinity, not away from zero: -0.15 on a 0.1 grid gives -0.1, not
    // -0.2.
    struct Case
    {
        const char *name;
        double value;
        double spacing;
        double snapped;
    };
    const Case cases[] = {
        {"just under a half", 0.149, 0.1, 0.1},
        {"a half goes up", 0.15, 0.1, 0.2},
        {"on the grid", 0.3, 0.1, 0.3},
        {"zero", 0.0, 0.1, 0.0},
        {"negative half goes up", -0.05, 0.1, 0.0},
        {"negative past a half", -0.051, 0.1, -0.1},
        {"negative three halves", -0.15, 0.1, -0.1},
        {"metre grid", 2.49, 1.0, 2.0},
        {"metre grid up", 2.5, 1.0, 3.0},
        {"coarse grid far out", -1234.4, 5.0, -1235.0},
        {"no spacing leaves the value", 0.123, 0.0, 0.123},
        {"negative spacing leaves the value", 0.123, -0.1, 0.123},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(SnapToSpacing(c.value, c.spacing), c.snapped, 1e-12) << c.name;
}
