/*
 * Stateless arithmetic that widens a grid step by its on-screen size and rounds coordinates to a
 * spacing.
 */
#include "kscore/plan/DrawingGrid.h"

#include "kscore/plan/Canvess.h"

#include <cmath>

double VisibleGridStep(double spacing, const Canvess &canvas)
{
    return ThinnedStep(spacing, canvas.WorldToDeviceLengthX(spacing));
}

double ThinnedStep(double spacing, double pixels)
{
    // The negated comparisons also catch NaN.
    if (!(spacing > 0.0) || !(pixels > 0.0) || !std::isfinite(pixels))
        return 0.0;
    if (pixels >= kMinGridPixels)
        return spacing;
    // At 3 pixels, log10(33.3) truncates to 1: ten times the spacing, 30 pixels.
    return spacing * std::pow(10.0, std::trunc(std::log10(100.0 / pixels)));
}

double SnapToSpacing(double v, double spacing)
{
    if (!(spacing > 0.0))
        return v;
    // Floor sends negative halves upwards too: -2.5 at spacing 1 gives -2.
    return std::floor((v + spacing / 2.0) / spacing) * spacing;
}
