#include "latticor/GridDrawing.h"

#include "platform/owl/TDC.h"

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
    DrawLine(dc, rect.left, rect.top, rect.right - 1, rect.top, light);
    DrawLine(dc, rect.left, rect.top, rect.left, rect.bottom - 1, light);
    DrawLine(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1, shadow);
    DrawLine(dc, rect.right - 1, rect.top, rect.right - 1, rect.bottom - 1, shadow);
}

} // namespace NKGrid
