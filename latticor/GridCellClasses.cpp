/*
 * Paints the cells of each column kind and creates the matching in-place editor, handing it the
 * cell's value. Painting works from the value passed in and keeps nothing between calls; the one
 * lasting state is the text list of GridStringList, which its painting and its editor both use.
 */
#include "latticor/GridCellClasses.h"

#include "latticor/CellData.h"
#include "latticor/GridDrawing.h"
#include "latticor/GridEditors.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TGadgetWindow.h"

#include <string>

namespace NKGrid {

namespace {

constexpr int kCharactersPerTab = 8;

} // namespace

void GridTabbedText::PaintCell(TWindow *, CellData &value, TDC &dc, const TRect &rect)
{
    const std::string text = value.GetString().narrow();
    const int tab = kCharactersPerTab * dc.GetTextExtent("x").cx;
    // The background is filled first because the pieces are drawn without ETO_OPAQUE and would
    // leave the tab gaps unpainted.
    dc.FillRect(rect, TBrush(dc.GetBkColor()));
    int x = rect.left;
    size_t start = 0;
    // Allowing start to equal the size lets an empty text, or one ending in a tab, run one last
    // pass with an empty piece instead of reading past the end.
    while (start <= text.size() && x < rect.right)
    {
        const size_t end = std::min(text.find('\t', start), text.size());
        const ORX::String piece(text.substr(start, end - start));
        dc.ExtTextOut(x, rect.top, ETO_CLIPPED, &rect, piece);
        x += dc.GetTextExtent(piece).cx;
        if (end == text.size())
            break;
        // Moves to the next stop strictly after x. With left 10 and tab 48, x 40 gives 10 + (30 /
        // 48 + 1) * 48 = 58, and an x already at 58 goes on to 106.
        x = rect.left + ((x - rect.left) / tab + 1) * tab;
        start = end + 1;
    }
}

TWindow *GridText::GetControl(TWindow *parent, CellData &value)
{
    return new GridEditCtrl(parent, value);
}

TWindow *GridIntegerControl::GetControl(TWindow *parent, CellData &value)
{
    return new GridIntCtrl(parent, value);
}

TWindow *GridDoubleControl::GetControl(TWindow *parent, CellData &value)
{
    return new GridDoubleEdit(parent, value);
}

void GridCheckBox::PaintCell(TWindow *, CellData &value, TDC &dc, const TRect &rect)
{
    if (auto *flag = dynamic_cast<CellBoolData *>(&value))
        DrawFlatCheckBox(dc, rect, flag->GetValue());
}

TWindow *GridCheckBox::GetControl(TWindow *parent, CellData &value)
{
    return new CheckBoxControl(parent, value);
}

void GridButton::PaintCell(TWindow *, CellData &value, TDC &dc, const TRect &rect)
{
    // A style's rounded corners leave the cell's own corners to the face colour, not to what was there.
    dc.FillRect(rect, TBrush(GetSysColor(COLOR_BTNFACE)));
    DrawThemedButton(dc, rect, false, value.GetString());
}

TWindow *GridButton::GetControl(TWindow *parent, CellData &value)
{
    return new GridButtonControl(parent, value);
}

void GridStringList::PaintCell(TWindow *, CellData &value, TDC &dc, const TRect &rect)
{
    ORX::String text;
    if (auto *index = dynamic_cast<CellUint32Data *>(&value); index && index->GetValue() < mTexts.size())
        text = mTexts[index->GetValue()];
    // Drawn even when the text is empty, since ETO_OPAQUE is what clears the cell's old contents.
    dc.ExtTextOut(rect.left, rect.top + kTextInset, ETO_OPAQUE | ETO_CLIPPED, &rect, text);
}

TWindow *GridStringList::GetControl(TWindow *parent, CellData &value)
{
    return new StringComboBox(parent, value, mTexts);
}

} // namespace NKGrid
