#pragma once

#include "platform/owl/Geometry.h"
#include "platform/owl/TColor.h"

class TDC;

namespace NKGrid {

// A one-pixel raised button frame just inside the rectangle: the button highlight along the top and left,
// the button shadow along the bottom and right.
void DrawRaisedFrame(TDC &dc, const TRect &rect);
// A one-pixel line from (x1, y1) up to, not including, (x2, y2).
void DrawLine(TDC &dc, int x1, int y1, int x2, int y2, const TColor &colour);

// A flat check box filling the rectangle: a square frame on white, with a tick when checked.
void DrawFlatCheckBox(TDC &dc, const TRect &rect, bool checked);

} // namespace NKGrid
