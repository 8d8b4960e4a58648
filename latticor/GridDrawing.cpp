/*
 * Draws the frames and check boxes of cells out of one-pixel lines. The end coordinates rest on
 * LineTo leaving out its last pixel.
 */
#include "latticor/GridDrawing.h"

#include "platform/owl/TDC.h"

#include <algorithm>

namespace NKGrid {

void DrawLine(TDC &dc, int x1, int y1, int x2, int y2, const TColor &colour)
{
    dc.SelectObject(TPen(colour));
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

void DrawRaisedFrame(TDC &dc, const TRect &rect)
{
    if (rect.IsEmpty())
        return;
    const TColor light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const TColor shadow = GetSysColor(COLOR_BTNSHADOW);
    // The light lines stop one pixel short, so the top right and bottom left corners belong to the
    // shadow lines.
    DrawLine(dc, rect.left, rect.top, rect.right - 1, rect.top, light);
    DrawLine(dc, rect.left, rect.top, rect.left, rect.bottom - 1, light);
    DrawLine(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1, shadow);
    DrawLine(dc, rect.right - 1, rect.top, rect.right - 1, rect.bottom - 1, shadow);
}

void DrawFlatCheckBox(TDC &dc, const TRect &rect, bool checked)
{
    // The box is a square centred in the rectangle, at most 13 pixels.
    const int side = std::min({rect.Width(), rect.Height(), 13});
    // Below three pixels a frame would have no inside left.
    if (side < 3)
        return;
    // A 40 by 20 cell at 0, 0 gets a 13 pixel box at 13, 3, the odd pixel going to the right and
    // bottom.
    const int left = rect.left + (rect.Width() - side) / 2;
    const int top = rect.top + (rect.Height() - side) / 2;
    const TRect box(left, top, left + side, top + side);
    dc.FillRect(box, TBrush(TColor::White));
    const TColor frame = GetSysColor(COLOR_BTNSHADOW);
    // Each line ends where the next one starts, so the four together close the square although
    // each omits its end point.
    DrawLine(dc, box.left, box.top, box.right - 1, box.top, frame);
    DrawLine(dc, box.right - 1, box.top, box.right - 1, box.bottom - 1, frame);
    DrawLine(dc, box.right - 1, box.bottom - 1, box.left, box.bottom - 1, frame);
    DrawLine(dc, box.left, box.bottom - 1, box.left, box.top, frame);
    if (!checked)
        return;
    // The tick: down from the left third to the bottom third, then up to the right, two pixels thick.
    const int x0 = box.left + 2;
    const int y0 = box.top + side / 2;
    const int x1 = box.left + side / 3 + 1;
    const int y1 = box.bottom - 3;
    const int x2 = box.right - 3;
    const int y2 = box.top + 2;
    // In a 13 pixel box at 0, 0 the tick runs from 2, 6 down to 5, 10 and up to 10, 2; the second
    // pass repeats it one pixel lower.
    for (int thick = 0; thick < 2; ++thick)
    {
        DrawLine(dc, x0, y0 + thick, x1, y1 + thick, TColor::Black);
        // The end is moved one step right and up because the line's last pixel is not drawn.
        DrawLine(dc, x1, y1 + thick, x2 + 1, y2 + thick - 1, TColor::Black);
    }
}

} // namespace NKGrid
