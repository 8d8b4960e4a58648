#pragma once

#include "latticor/LatticorExport.h"
#include "platform/owl/Geometry.h"

class TDC;
class TWindow;

namespace NKGrid {

class CellData;

// A column's cell class: paints a value of one kind and makes its in-place editor. The column owns it.
class LATTICOR_EXPORT LatticorClass
{
public:
    // Text inside a cell starts this far from its left and top edges.
    static constexpr int kTextInset = 2;

    LatticorClass() = default;
    LatticorClass(const LatticorClass &) = default;
    LatticorClass &operator=(const LatticorClass &) = default;
    virtual ~LatticorClass();

    // Writes the value's text in the colours the renderer set up, the cell filled below it and the text
    // kept inside; the band above the text is left to what painted the row.
    virtual void PaintCell(TWindow *pane, CellData &value, TDC &dc, const TRect &rect);
    // The editor's window for the value, or null when the cell cannot be edited.
    virtual TWindow *GetControl(TWindow *parent, CellData &value) = 0;
};

// Text the user reads but does not edit.
class LATTICOR_EXPORT GridStaticText : public LatticorClass
{
public:
    TWindow *GetControl(TWindow *parent, CellData &value) override;
};

} // namespace NKGrid
