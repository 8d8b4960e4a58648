#pragma once
// The grid settings of one plan view, and the two rules the view draws and snaps by: the drawn spacing
// grows by powers of ten while it would be closer than 10 pixels on screen, and a snapped coordinate is
// the nearest multiple of the snap spacing (halves upwards).

#include "platform/owl/TColor.h"

class Canvess;

struct DrawingGrid
{
    // Metres between drawn grid lines or dots.
    double visibleSpacing = 1.0;
    // Metres between snap positions.
    double snapSpacing = 0.1;
    TColor gridColour{207, 201, 181};
    TColor originColour{128, 0, 0};
    TColor pageColour{0, 0, 100};
    // 0: a dot at every intersection; any other value: lines.
    DWORD gridStyle = 1;
    BYTE showGrid = 1;
    BYTE snapToGrid = 1;
    BYTE showOrigin = 1;
    BYTE showPages = 1;
};

// Below this many pixels apart grid lines would blur into a fill.
inline constexpr double kMinGridPixels = 10.0;

// The spacing in metres the grid is drawn with on the canvas: spacing itself, or spacing times
// 10^trunc(log10(100 / pixels)) when it is under 10 pixels on screen. A spacing that is not positive, or
// a canvas on which it has no size, gives 0: no grid can be drawn.
double VisibleGridStep(double spacing, const Canvess &canvas);
// The same rule for a spacing that is that many pixels on screen (the page cells' width and height, each
// on its own axis).
double ThinnedStep(double spacing, double pixels);

// The nearest multiple of spacing: floor((v + spacing / 2) / spacing) x spacing. A spacing that is not
// positive leaves v as it is.
double SnapToSpacing(double v, double spacing);
