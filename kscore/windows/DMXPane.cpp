/*
 * Draws a block of level bytes as a scrolled grid of numbered cells and repaints just what
 * changed. The pane reads the caller's block through mFirst and mEnd, and mPainted holds a copy of
 * the levels last taken as drawn. After the owner refreshes the block, PaintChangedLevels compares
 * the two and passes the value rectangles to MarkDirty; EvPaint later reads the block itself, not
 * the copy, so the block must stay valid while it is bound. Resizing and scrolling both work
 * through the grid's top row, kept within the block's rows.
 */
#include "kscore/windows/DMXPane.h"

#include "kscore/lib/naming/LevelTexts.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "kscore/windows/DMXPaneCustomizer.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TextMetrics.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {
const TColor kFrameColour(BYTE(220), BYTE(220), BYTE(220));
const TColor kWhite(BYTE(255), BYTE(255), BYTE(255));
const TColor kBlack(BYTE(0), BYTE(0), BYTE(0));

// A cell's outline in one-pixel light grey, its corners included: four one-pixel bars, the pixels a
// one-pixel pen's four lines round the rectangle would set, at the cost of four fills.
void DrawCellFrame(const TRect &rect, TDC &dc, const TBrush &frame)
{
    // The rectangle's right and bottom are pixels of the frame itself, while FillRect leaves those
    // edges out, hence the added 1.
    dc.FillRect(TRect(rect.left, rect.top, rect.right + 1, rect.top + 1), frame);
    dc.FillRect(TRect(rect.left, rect.bottom, rect.right + 1, rect.bottom + 1), frame);
    dc.FillRect(TRect(rect.left, rect.top + 1, rect.left + 1, rect.bottom), frame);
    dc.FillRect(TRect(rect.right, rect.top + 1, rect.right + 1, rect.bottom), frame);
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(DMXPane, MimicGrid)
    EV_WM_PAINT,
    EV_WM_ERASEBKGND,
    EV_WM_SIZE,
    EV_WM_LBUTTONDOWN,
    EV_WM_LBUTTONUP,
    EV_WM_LBUTTONDBLCLK,
    EV_WM_MOUSEMOVE,
END_RESPONSE_TABLE;
// clang-format on

DMXPane::DMXPane(TWindow *parent, const BYTE *first, const BYTE *end, OWLUtil::ScrollBar *scrollBar)
    : MimicGrid(parent), mFirst(first), mEnd(end), mPainted(first ? end - first : 0), mScrollBar(scrollBar)
{
    Setup();
}

DMXPane::DMXPane(TWindow *parent, const BYTE *first, const BYTE *end, OWLUtil::ScrollBar *scrollBar,
                 KeyDown keyDown)
    : MimicGrid(parent, std::move(keyDown)), mFirst(first), mEnd(end), mPainted(first ? end - first : 0),
      mScrollBar(scrollBar)
{
    Setup();
}

void DMXPane::Setup()
{
    if (!mFirst)
        mFirst = mEnd = nullptr;
    // Cells are sized by a 10-point sans-serif face: four of its widest characters across, four lines down.
    const TFont measure = OWLUtil::CreatePointFont(10, 0, false, false, ORX::String("MS Sans Serif"), false);
    const TEXTMETRIC metrics = GetFontTextMetrics(&measure);
    // With a font height of 16 a line takes 20 pixels and a cell 64, so the 4 pixels above the
    // label and the two lines, 44 together, fit in the cell.
    mLineHeight = metrics.tmHeight + 4;
    SetCellSize(4 * metrics.tmMaxCharWidth, 4 * metrics.tmHeight);
    SetBorderResizeAllowed(false);
    if (mScrollBar)
        mScrollBar->SetClient(this);
}

DMXPane::~DMXPane()
{
    // Uncouples the bar so that it no longer calls a destroyed pane; the bar must still exist at
    // this point.
    if (mScrollBar)
        mScrollBar->SetClient(nullptr);
}

void DMXPane::SetupWindow()
{
    MimicGrid::SetupWindow();
    UpdateScrollBar();
}

void DMXPane::SetLevels(const BYTE *first, const BYTE *end)
{
    mFirst = first ? first : nullptr;
    mEnd = first ? end : nullptr;
    // What the cells show now is of the old block: the new one is taken as drawn and drawn whole, so no
    // cell keeps a level of the old block.
    mPainted.assign(mFirst, mEnd);
    InvalidateCells();
}

void DMXPane::SetPercent(bool percent)
{
    if (percent == mPercent)
        return;
    // Switching the texts changes no level, so PaintChangedLevels would not notice it; the visible
    // cells have to be marked here.
    mPercent = percent;
    InvalidateCells();
}

ORX::String DMXPane::ValueText(BYTE level) const
{
    return mPercent ? ORX::String(LevelText(level)) : ORX::String(std::to_string(level));
}

ORX::String DMXPane::CellLabel(int index) const
{
    return ORX::String(std::to_string(index + 1));
}

TColor DMXPane::GetCellTextColor(int index)
{
    return mCustomizer ? mCustomizer->GetTextColor(index) : kBlack;
}

TColor DMXPane::GetCellBackColor(int index)
{
    return mCustomizer ? mCustomizer->GetBackColor(index) : kWhite;
}

void DMXPane::MarkDirty(const TRect &rect)
{
    InvalidateRect(rect, false);
}

int DMXPane::FirstVisibleCell() const
{
    return GetTopRow() * GetColumns() + GetFirstColumn();
}

int DMXPane::TotalRows() const
{
    const int columns = std::max(GetColumns(), 1);
    // Rounds up: 512 levels in 20 columns give 531 / 20 = 26 rows, the last holding 12 cells. The
    // minimum of 1 column prevents a division by zero.
    return (GetLevelCount() + columns - 1) / columns;
}

// Begins where PaintCell's label rectangle ends: with a line height of 20 the label covers 4 to 24
// and the value 24 to 44. Marking and drawing share this rectangle, so a changed level is redrawn
// without touching the label.
TRect DMXPane::ValueRect(int column, int row) const
{
    const int x = column * GetCellWidth();
    const int y = row * GetCellHeight();
    return TRect(x, y + 4 + mLineHeight, x + GetCellWidth(), y + 4 + 2 * mLineHeight);
}

void DMXPane::PaintChangedLevels()
{
    const int count = GetLevelCount();
    if (IsCreated() && count > 0)
    {
        const int first = FirstVisibleCell();
        const int columns = GetColumns();
        // The rows that show any part of a cell.
        const int rows = GetClientRect().Height() / GetCellHeight() + 1;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column + GetFirstColumn() < columns; ++column)
            {
                // Steps by the full column count, not the visible one, because cells scrolled off
                // sideways still take up indexes. Past the block's end the break leaves this row,
                // and the later rows stop at once.
                const int index = first + row * columns + column;
                if (index >= count)
                    break;
                if (mFirst[index] != mPainted[index])
                    MarkDirty(ValueRect(column, row));
            }
    }
    // Runs also before the window is created, as its first paint reads the block anyway. The copy
    // keeps the block's length, which the comparison above relies on when it indexes mPainted.
    mPainted.assign(mFirst, mEnd);
}

void DMXPane::InvalidateCells()
{
    if (!IsCreated())
        return;
    const int rows = GetClientRect().Height() / GetCellHeight() + 1;
    // One column more than GetVisibleColumns takes in a cell cut off at the right edge, limited to
    // the columns left: with 20 columns, first column 15 and 7 visible, min(8, 5) gives 5.
    const int columns = std::min(GetVisibleColumns() + 1, GetColumns() - GetFirstColumn());
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const int x = column * GetCellWidth();
            const int y = row * GetCellHeight();
            MarkDirty(TRect(x + 1, y + 1, x + GetCellWidth() - 1, y + GetCellHeight() - 1));
        }
}

void DMXPane::InvalidateChannel(int index)
{
    if (!IsCreated() || index < 0)
        return;
    const int columns = GetColumns();
    // With 20 columns, first column 0 and top row 1, index 45 lands in column 5, row 1. Cells
    // scrolled out to the left or above come out negative and are dropped.
    const int column = index % columns - GetFirstColumn();
    const int row = index / columns - GetTopRow();
    const int rows = GetClientRect().Height() / GetCellHeight() + 1;
    if (column < 0 || column > GetVisibleColumns() || row < 0 || row >= rows)
        return;
    const int x = column * GetCellWidth();
    const int y = row * GetCellHeight();
    MarkDirty(TRect(x + 1, y + 1, x + GetCellWidth() - 1, y + GetCellHeight() - 1));
}

void DMXPane::InvalidateChannels(int first, int end)
{
    for (int index = first; index < end; ++index)
        InvalidateChannel(index);
}

void DMXPane::PaintCell(TDC &dc, int index, int column, int row)
{
    const int x = column * GetCellWidth();
    const int y = row * GetCellHeight();
    const TRect frame(x, y, x + GetCellWidth() - 1, y + GetCellHeight() - 1);
    DrawCellFrame(frame, dc, TBrush(kFrameColour));
    const TColor back = GetCellBackColor(index);
    dc.FillRect(TRect(frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1), TBrush(back));
    dc.SetBkColor(back);
    dc.SetTextColor(GetCellTextColor(index));
    TRect label(x + 2, y + 4, x + GetCellWidth() - 2, y + 4 + mLineHeight);
    dc.DrawText(CellLabel(index), label, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    if (mFirst + index < mEnd)
    {
        TRect value = ValueRect(column, row);
        dc.DrawText(ValueText(mFirst[index]), value, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void DMXPane::EvPaint()
{
    TPaintDC dc(*this);
    const TRect update = dc.GetPaintRect();
    dc.FillRect(update, TBrush(TColor(GetSysColor(COLOR_BTNFACE))));
    dc.SelectObject(*OWLUtil::GetStandardBoldFont());
    const int count = GetLevelCount();
    const int first = FirstVisibleCell();
    const int columns = GetColumns();
    const int firstColumn = std::max(update.left / GetCellWidth(), 0);
    // Stops at the grid's last column; one step further would give the index of a cell in the next
    // row and draw it in the wrong place.
    const int endColumn =
        std::min({update.right / GetCellWidth() + 1, columns - GetFirstColumn(), GetVisibleColumns() + 1});
    const int firstRow = std::max(update.top / GetCellHeight(), 0);
    const int endRow = update.bottom / GetCellHeight() + 1;
    for (int row = firstRow; row < endRow; ++row)
        for (int column = firstColumn; column < endColumn; ++column)
        {
            const int index = first + row * columns + column;
            // Indexes rise from left to right and from row to row, so once one is past the block
            // no later cell is inside it; that area keeps the button-face fill.
            if (index >= count)
                return;
            PaintCell(dc, index, column, row);
        }
}

bool DMXPane::EvEraseBkgnd(TDC &)
{
    // The paint handler fills what it paints; erasing first would only flicker.
    return true;
}

void DMXPane::EvSize(UINT sizeType, const TSize &size)
{
    MimicGrid::EvSize(sizeType, size);
    UpdateScrollBar();
}

void DMXPane::UpdateScrollBar()
{
    const int maximum = std::max(TotalRows() - GetVisibleRows(), 0);
    // Pulls the top row back before looking at the bar, so a pane without one is corrected too.
    // With 26 rows and 10 visible the maximum is 16, and a top row of 20 becomes 16.
    if (GetTopRow() > maximum)
        SetTopRow(maximum);
    if (!mScrollBar || !mScrollBar->IsCreated())
        return;
    mScrollBar->SetRange(0, maximum);
    mScrollBar->SetPosition(GetTopRow());
}

void DMXPane::VerticalPosition(int position)
{
    const int maximum = std::max(TotalRows() - GetVisibleRows(), 0);
    position = std::clamp(position, 0, maximum);
    if (position != GetTopRow())
        SetTopRow(position);
    if (mScrollBar && mScrollBar->IsCreated())
        mScrollBar->SetPosition(position);
}

void DMXPane::EvLButtonDown(UINT, const TPoint &)
{
    // A press selects nothing and resizes nothing: the release and the double click tell the customizer.
}

void DMXPane::EvMouseMove(UINT, const TPoint &) {}

void DMXPane::EvLButtonUp(UINT, const TPoint &point)
{
    // Windows sends a release after each press of a double click, so a double click on a cell
    // gives OnCellClick, OnCellDoubleClick and OnCellClick again.
    const int index = IndexFromPoint(point);
    if (mCustomizer && index >= 0 && index < GetCellCount())
        mCustomizer->OnCellClick(index);
}

void DMXPane::EvLButtonDblClk(UINT, const TPoint &point)
{
    const int index = IndexFromPoint(point);
    if (mCustomizer && index >= 0 && index < GetCellCount())
        mCustomizer->OnCellDoubleClick(index);
}
