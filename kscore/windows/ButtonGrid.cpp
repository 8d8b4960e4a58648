/*
 * Draws the loaded page's buttons as a scrolling row and turns mouse input into button presses.
 * Cells map straight to button indexes, and the button is looked up from the engine at each use,
 * so no button pointer is kept between events. CellRect and ColumnFromPoint share the scroll
 * offset and cell width, which keeps painting and hit testing in agreement. A momentary press
 * records its column and takes the mouse capture, and whichever comes first, the button release or
 * the loss of capture, ends it through LetGo.
 */
#include "kscore/windows/ButtonGrid.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/IKSButton.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/windows/Gadgets.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "kscore/windows/ButtonProperties.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/WindowUpdate.h"

#include <algorithm>

namespace {
// One pixel of each cell is the gap, so 2 is the least width that still shows something; it also
// keeps the divisions by mCellWidth away from zero.
constexpr int kButtonMinCellWidth = 2;
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(ButtonGrid, TWindow)
    EV_WM_PAINT,
    EV_WM_ERASEBKGND,
    EV_WM_LBUTTONDOWN,
    EV_WM_LBUTTONUP,
    EV_WM_CAPTURECHANGED,
    EV_WM_LBUTTONDBLCLK,
    EV_WM_CONTEXTMENU,
END_RESPONSE_TABLE;
// clang-format on

ButtonGrid::ButtonGrid(TWindow *parent, IKestraneDocument *show, int cellCount, int cellWidth)
    : TWindow(parent), mShow(show), mCellCount(cellCount),
      mCellWidth(std::max(cellWidth, kButtonMinCellWidth))
{
}

ButtonGrid::~ButtonGrid() = default;

IKSButton *ButtonGrid::ButtonAt(int column) const
{
    LightingEngine *engine = mShow ? mShow->GetLightingEngine() : nullptr;
    if (!engine || column < 0 || column >= mCellCount)
        return nullptr;
    return engine->Face().GetButton(static_cast<DWORD>(column));
}

void ButtonGrid::SetCellWidth(int width)
{
    mCellWidth = std::max(width, kButtonMinCellWidth);
    // Wider cells mean fewer in view and narrower ones more, so the first column is clamped again
    // under the new width.
    MoveHorizontalRel(0);
    if (IsCreated())
        Invalidate();
}

int ButtonGrid::GetVisibleColumns() const
{
    if (!IsCreated())
        return 0;
    // Counts whole cells: 100 pixels at 32 each give 3, although part of a fourth is painted. A
    // window narrower than one cell counts as 1.
    return std::max(1, GetClientRect().Width() / mCellWidth);
}

void ButtonGrid::MoveHorizontalRel(int delta)
{
    // With 32 cells and 10 in view the first column stops at 22, so the row never scrolls past its
    // last cell.
    const int last = std::max(0, mCellCount - GetVisibleColumns());
    const int first = std::clamp(mFirstColumn + delta, 0, last);
    if (first == mFirstColumn)
        return;
    mFirstColumn = first;
    if (IsCreated())
        Invalidate();
}

TRect ButtonGrid::CellRect(int column) const
{
    if (!IsCreated() || column < mFirstColumn || column >= mCellCount)
        return TRect(0, 0, 0, 0);
    // With first column 3 and width 32, column 5 starts at x 64 and its rectangle ends at 95,
    // leaving pixel 95 as the gap.
    const int x = (column - mFirstColumn) * mCellWidth;
    const TRect client = GetClientRect();
    if (x >= client.right)
        return TRect(0, 0, 0, 0);
    // A line of the background between cells.
    return TRect(x, 0, x + mCellWidth - 1, client.bottom);
}

int ButtonGrid::ColumnFromPoint(const TPoint &point) const
{
    if (point.x < 0 || point.y < 0 || !IsCreated() || point.y >= GetClientRect().bottom)
        return -1;
    // The inverse of CellRect: x 70 at width 32 is the cell at offset 2, so column 5 when the
    // first is 3. The gap pixel counts with the cell to its left.
    const int column = point.x / mCellWidth + mFirstColumn;
    return column < mCellCount ? column : -1;
}

void ButtonGrid::RefreshCell(int column)
{
    const TRect rect = CellRect(column);
    if (!rect.IsEmpty())
        InvalidateRect(rect, false);
}

bool ButtonGrid::EvEraseBkgnd(TDC &)
{
    // Tells Windows the background is dealt with; EvPaint fills it, which avoids a flash between
    // erasing and drawing.
    return true;
}

void ButtonGrid::EvPaint()
{
    TPaintDC dc(*this);
    dc.FillRect(dc.GetPaintRect(), TBrush(TColor(GetSysColor(COLOR_BTNFACE))));
    dc.SelectObject(*OWLUtil::GetStandardFont());
    for (int column = mFirstColumn; column < mCellCount; ++column)
    {
        const TRect rect = CellRect(column);
        // Columns run left to right, so the first one out of view ends the loop. A missing button
        // only leaves its cell as background.
        if (rect.IsEmpty())
            break;
        IKSButton *button = ButtonAt(column);
        if (!button)
            continue;
        ORX::String label;
        button->GetLabel(&label);
        ThemeHandle::DrawButton(dc, button->IsDown() ? 1 : 0, rect, label);
    }
}

void ButtonGrid::Press(int column)
{
    IKSButton *button = ButtonAt(column);
    if (!button)
        return;
    // ButtonAt only lends the pointer, so this reference keeps the button alive while its Down or
    // Up runs.
    COMPtr<IKSButton> held(button);
    if (button->GetType() == IKSButton::kToggle)
    {
        if (button->IsDown())
            button->Up();
        else
            button->Down();
    }
    else
    {
        // The column and the capture are set before Down, so that if the mouse is taken away while
        // Down runs, EvCaptureChanged already finds a button to let go.
        mHeld = column;
        SetCapture(GetHandle());
        button->Down();
    }
    RefreshCell(column);
}

void ButtonGrid::EvLButtonDown(UINT, const TPoint &point)
{
    Press(ColumnFromPoint(point));
}

// A second press that came quickly enough to be a double click is a press all the same.
void ButtonGrid::EvLButtonDblClk(UINT, const TPoint &point)
{
    Press(ColumnFromPoint(point));
}

void ButtonGrid::EvLButtonUp(UINT, const TPoint &)
{
    if (mHeld < 0)
        return;
    // mHeld must be cleared before ReleaseCapture, which itself sends WM_CAPTURECHANGED; otherwise
    // EvCaptureChanged would let the button go a first time and the call below a second.
    const int column = std::exchange(mHeld, -1);
    ReleaseCapture();
    LetGo(column);
}

void ButtonGrid::EvCaptureChanged(HWND next)
{
    // A momentary button whose release would never come (a menu or dialog took the mouse) goes up now.
    if (next != GetHandle() && mHeld >= 0)
        LetGo(std::exchange(mHeld, -1));
}

void ButtonGrid::LetGo(int column)
{
    if (IKSButton *button = ButtonAt(column))
    {
        COMPtr<IKSButton> held(button);
        button->Up();
    }
    RefreshCell(column);
}

void ButtonGrid::EvContextMenu(HWND, const TPoint &screenPoint)
{
    const int column = ColumnFromPoint(ScreenToClient(GetHandle(), screenPoint));
    if (column < 0)
        return;
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, kProperties, ORX::String("&Properties"));
    // TPM_RETURNCMD makes the call answer the chosen id, or 0 when the menu is dismissed, and no
    // command message is sent.
    if (menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screenPoint, GetHandle()) !=
        static_cast<int>(kProperties))
        return;
    // The button and page number are read after the menu closes, so both describe the page loaded
    // at that moment.
    LightingEngine *engine = mShow ? mShow->GetLightingEngine() : nullptr;
    if (IKSButton *button = ButtonAt(column); button && engine)
        ShowPageButtonProperties(mShow.get(), this, static_cast<LONG>(engine->Face().GetCurrentButtonPage()),
                                 static_cast<DWORD>(column), button);
}
