#pragma once
// The geometry of the print preview and the page layout dialog, apart from their windows.

#include "platform/owl/Geometry.h"

// The preview's pages in the layout's client area: page 1 15 in from the top-left corner, as large as
// the client allows with 15 free at the bottom or the right, in the page's proportions at 95 percent;
// page 2 30 to the right of page 1, of the same top, size and bottom.
struct PreviewPageRects
{
    TRect first;
    TRect second;
};
PreviewPageRects LayoutPreviewPages(const TRect &client, const TSize &printerPage);

// Hit codes of the page layout's rubber band: the edges a point lies on (within 5 pixels inside them);
// 0 is inside (a move).
constexpr unsigned kHitLeft = 1;
constexpr unsigned kHitRight = 2;
constexpr unsigned kHitTop = 4;
constexpr unsigned kHitBottom = 8;
unsigned RubberBandHitCode(const TSize &client, const TPoint &point);
// The standard cursor (IDC_xxx) shown for a hit code.
int RubberBandCursor(unsigned hitCode);

// Puts the rubber band's rectangle on the paper: a move (resizing false) keeps its size and stops at the
// paper's edges; a resize clips the dragged edges to the paper.
TRect PlaceOnPaper(TRect rect, const TSize &paper, bool resizing);

// The smallest width and height the rubber band can be dragged to.
constexpr int kRubberBandMinimum = 20;

// One mouse move of a drag, in paper coordinates: hit code 0 moves the rectangle by the offset; otherwise
// the dragged edges follow the point, never closer than the minimum to the opposite edge, and with
// keepAspect the edge that depends on the dragged one keeps the aspect (width over height). The result
// is placed on the paper.
TRect DragRubberBand(const TRect &rect, unsigned hitCode, const TPoint &pointOnPaper, const TPoint &offset,
                     bool keepAspect, float aspect, const TSize &paper);

// The rubber band's place on the paper as the area of the printer's page it stands for.
TRect PaperToPageArea(const TRect &onPaper, const TSize &paper, const TSize &printerPage);

// The paper picture fitted into the placeholder: as large as it fits with the aspect (width over
// height), at the placeholder's top-left corner.
TRect FitPaper(const TRect &placeholder, float aspect);

// The paper picture's shadow: a strip 3 pixels wide down its right side from 4 pixels below its top, and
// one along its bottom from 4 pixels right of its left edge to the end of the first.
struct PaperShadow
{
    TRect right;
    TRect bottom;
};
PaperShadow PaperShadowOf(const TRect &paper);
