/*
 * Draws one-pixel frames by filling thin rectangles, and caches the system colours in a table.
 * Draw3dFrame picks the colour pairs and calls Draw3dRect twice, which lays down four edges
 * through FillEdge. The table is filled on first use and stays as read until InitSystemColours
 * runs again.
 */
#include "zaf/client/windows/Draw3d.h"

namespace {
// Each module keeps its own table (this library is compiled into every module with windows).
SystemColourTable gSystemColours;
bool gSystemColoursRead = false;

void FillEdge(TDC &dc, const TRect &edge, const TColor &colour)
{
    dc.SetBkColor(colour);
    // With no text, the opaque option just fills the rectangle with the background colour, so no
    // brush is needed.
    dc.ExtTextOut(edge.left, edge.top, ETO_OPAQUE, &edge, {});
}
} // namespace

void InitSystemColours()
{
    gSystemColours = {GetSysColor(COLOR_BTNTEXT),
                      GetSysColor(COLOR_BTNSHADOW),
                      GetSysColor(COLOR_BTNFACE),
                      GetSysColor(COLOR_BTNHIGHLIGHT),
                      TColor::White,
                      GetSysColor(COLOR_WINDOW)};
    gSystemColoursRead = true;
}

const SystemColourTable &SystemColours()
{
    if (!gSystemColoursRead)
        InitSystemColours();
    return gSystemColours;
}

void Draw3dRect(TDC &dc, const TRect &rect, const TColor &topLeft, const TColor &bottomRight)
{
    TColor previous = dc.GetBkColor();
    FillEdge(dc, {rect.left, rect.top, rect.right, rect.top + 1}, topLeft);
    FillEdge(dc, {rect.left, rect.top, rect.left + 1, rect.bottom}, topLeft);
    // Right and bottom edges are exclusive. For 10, 10, 20, 20 this fills column 19 over rows 10
    // to 19, repainting the corner at 19, 10 that the top edge had coloured.
    FillEdge(dc, {rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
    FillEdge(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
    dc.SetBkColor(previous);
}

void Draw3dFrame(TDC &dc, const TRect &rect, const TColor &dark, const TColor &shadow, const TColor &face,
                 const TColor &highlight, bool sunken)
{
    // A rectangle of 10, 10, 20, 20 gives an outer one of 9, 9, 21, 21, so the frame paints one
    // pixel beyond the rectangle passed in.
    const TRect outer(rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1);
    if (sunken)
    {
        Draw3dRect(dc, rect, shadow, face);
        Draw3dRect(dc, outer, dark, highlight);
    }
    else
    {
        Draw3dRect(dc, rect, face, shadow);
        Draw3dRect(dc, outer, highlight, dark);
    }
}
