#pragma once

#include "latticor/LatticorClass.h"
#include "platform/OrxString.h"

#include <vector>

namespace NKGrid {

// Text with tabs, laid out at tab stops every eight average characters; not editable.
class LATTICOR_EXPORT GridTabbedText : public GridStaticText
{
public:
    void PaintCell(TWindow *pane, CellData &value, TDC &dc, const TRect &rect) override;
};

// Text edited in a one-line edit.
class LATTICOR_EXPORT GridText : public GridStaticText
{
public:
    TWindow *GetControl(TWindow *parent, CellData &value) override;
};

// A 32-bit number (the value a CellUint32Data) edited as text.
class LATTICOR_EXPORT GridIntegerControl : public LatticorClass
{
public:
    TWindow *GetControl(TWindow *parent, CellData &value) override;
};

// A floating-point number (the value a CellDoubleData) edited as text.
class LATTICOR_EXPORT GridDoubleControl : public LatticorClass
{
public:
    TWindow *GetControl(TWindow *parent, CellData &value) override;
};

// A flat check box filling the cell; a value that is not a CellBoolData paints nothing.
class LATTICOR_EXPORT GridCheckBox : public LatticorClass
{
public:
    void PaintCell(TWindow *pane, CellData &value, TDC &dc, const TRect &rect) override;
    TWindow *GetControl(TWindow *parent, CellData &value) override;
};

// A push button face with the value's text.
class LATTICOR_EXPORT GridButton : public LatticorClass
{
public:
    void PaintCell(TWindow *pane, CellData &value, TDC &dc, const TRect &rect) override;
    TWindow *GetControl(TWindow *parent, CellData &value) override;
};

// One of a list of texts, the value (a CellUint32Data) its index; an index past the list paints an empty
// cell.
class LATTICOR_EXPORT GridStringList : public LatticorClass
{
public:
    void AddString(const char *text) { mTexts.emplace_back(text); }
    const std::vector<ORX::String> &GetStrings() const { return mTexts; }
    void PaintCell(TWindow *pane, CellData &value, TDC &dc, const TRect &rect) override;
    TWindow *GetControl(TWindow *parent, CellData &value) override;

private:
    std::vector<ORX::String> mTexts;
};

} // namespace NKGrid
