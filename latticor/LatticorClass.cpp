/*
 * Draws a cell's text in one clipped, filling call, and gives read-only cells no editor.
 */
#include "latticor/LatticorClass.h"

#include "latticor/CellData.h"
#include "platform/owl/TDC.h"

namespace NKGrid {

LatticorClass::~LatticorClass() = default;

void LatticorClass::PaintCell(TWindow *, CellData &value, TDC &dc, const TRect &rect)
{
    // Left stays uninset so the fill also covers the margin beside the text; a top of 10 becomes
    // 12.
    const TRect textRect(rect.left, rect.top + kTextInset, rect.right, rect.bottom);
    dc.ExtTextOut(rect.left + kTextInset, rect.top + kTextInset, ETO_OPAQUE | ETO_CLIPPED, &textRect,
                  value.GetString());
}

TWindow *GridStaticText::GetControl(TWindow *, CellData &)
{
    return nullptr;
}

} // namespace NKGrid
