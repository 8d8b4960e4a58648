/*
 * Runs a grid made of child windows: a cell pane, a title bar, a row-number pane and two scroll
 * bars. Notices from the data source first adjust the selection and the pane, then the scroll
 * range and the row pane's width. GotoRow and GotoColumn move the pane and bring the other
 * children in line with it. The grid renders its own cells until another renderer is set, fetching
 * each cell's data and control as it paints. Layout places the children after ReevaluateScrollBars
 * has decided which bars show.
 */
#include "latticor/Latticor.h"

#include "latticor/CellData.h"
#include "latticor/ColumnSetupDialog.h"
#include "latticor/GridDrawing.h"
#include "latticor/GridPane.h"
#include "latticor/GridTitleBar.h"
#include "latticor/LatticorClass.h"
#include "latticor/RowNumbersPane.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TMemoryDC.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TScrollBar.h"
#include "platform/owl/WindowUpdate.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

namespace NKGrid {

namespace {

// The fonts every grid starts with, made by the first grid: 10 points, normal weight.
std::unique_ptr<TFont> &DefaultGridFont()
{
    // A static inside the function is built at first use, so it is ready even for a call made
    // while other globals are still being initialised.
    static std::unique_ptr<TFont> font;
    return font;
}

std::unique_ptr<TFont> &DefaultTitleFont()
{
    static std::unique_ptr<TFont> font;
    return font;
}

void MakeDefaultFonts()
{
    // Fonts given to SetDefaultFonts before the first grid exists are kept, because this test
    // finds them.
    if (DefaultGridFont())
        return;
    // A negative height asks for the character height without internal leading. Adding 36, half of
    // 72, rounds to the nearest pixel: at 120 dots per inch, 1236 / 72 gives 17 where 1200 / 72
    // would give 16.
    const int height = -(10 * GetScreenLogPixelsY() + 36) / 72;
    DefaultGridFont() = std::make_unique<TFont>("MS Sans Serif", height, FW_NORMAL);
    DefaultTitleFont() = std::make_unique<TFont>("MS Sans Serif", height, FW_NORMAL);
}

// The selection colour of selected rows while the grid is not highlighted.
constexpr TColor kInactiveSelection{200, 200, 200};
constexpr TColor kLockedText{64, 64, 64};
constexpr TColor kFlatBorder{127, 157, 185};
// The width of a sample text and of the widest cell get this much room besides the text.
constexpr int kSampleMargin = 8;
constexpr int kFitMargin = 5;

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(Latticor, TWindow)
    EV_WM_SIZE,
    EV_WM_PAINT,
    EV_WM_VSCROLL,
    EV_WM_HSCROLL,
    EV_WM_CONTEXTMENU,
    EV_WM_LBUTTONDBLCLK,
END_RESPONSE_TABLE;
// clang-format on

Latticor::Latticor(TWindow *parent, TModule *module, int flags)
    : TWindow(parent, {}, module), mRenderer(this), mFlags(flags),
      mShowRowNumbers(!(flags & GridNoRowNumbers))
{
    // The pane comes first because the title bar and the row-number pane are given its pointer.
    mPane = new GridPane(this, flags);
    mTitleBar = new GridTitleBar(this, mPane);
    mRowPane = new RowNumbersPane(this, mPane);
    mVScroll = new TScrollBar(this, kVScrollId, 0, 0, 0, 0, false);
    mHScroll = new TScrollBar(this, kHScrollId, 0, 0, 0, 0, true);
    mVScroll->Attr.Style &= ~WS_TABSTOP;
    mHScroll->Attr.Style &= ~WS_TABSTOP;
    MakeDefaultFonts();
    // Each grid copies the defaults, so a later SetDefaultFonts changes only grids made after it.
    mGridFont = std::make_unique<TFont>(*DefaultGridFont());
    mTitleFont = std::make_unique<TFont>(*DefaultTitleFont());
    mVScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    mHScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    // This needs both the pane and the grid font, so it runs after they are made.
    UpdateRowHeight();
}

Latticor::~Latticor()
{
    // Takes the grid off the source's observers and gives back its reference, so the source is not
    // left with a pointer to a destroyed grid.
    SetDataSource(nullptr);
}

void Latticor::SetDefaultFonts(const TFont &grid, const TFont &title)
{
    DefaultGridFont() = std::make_unique<TFont>(grid);
    DefaultTitleFont() = std::make_unique<TFont>(title);
}

void Latticor::SetupWindow()
{
    TWindow::SetupWindow();
    if (!mShowRowNumbers)
        mRowPane->Show(SW_HIDE);
    // The scroll bar has no window before the base call, and SetupVScroll skips a bar without one,
    // so the range is set here.
    SetupVScroll();
}

int Latticor::FontHeight(const TFont &font)
{
    // A memory context on a one-pixel bitmap is enough to measure text, so this works before the
    // grid has a window.
    TBitmap bitmap(1, 1);
    TMemoryDC dc(bitmap);
    dc.SelectObject(font);
    return dc.GetTextHeight();
}

int Latticor::TextWidth(const ORX::String &text, const TFont &font) const
{
    TBitmap bitmap(1, 1);
    TMemoryDC dc(bitmap);
    dc.SelectObject(font);
    return dc.GetTextExtent(text).cx;
}

void Latticor::UpdateRowHeight()
{
    // A font 13 pixels high with a system edge of 2 gives rows of 17.
    mPane->SetRowHeight(FontHeight(*mGridFont) + 2 * GetSystemMetrics(SM_CYEDGE));
}

// Data source.

void Latticor::SetDataSource(GridDataSource *source)
{
    // The new source gets its reference before the old one loses its own, so that giving the grid the
    // source it already has never frees it in between.
    if (source)
        source->AddRef();
    if (mDataSource)
    {
        // The observer is detached while the grid still holds its reference, since Release may
        // free the source.
        mDataSource->DetachObserver(this);
        mDataSource->Release();
    }
    mDataSource = source;
    // No row has been begun on the new source, so the next GetCellData must call OnBeginRow even
    // for the same row number.
    mLastBegunRow = -1;
    if (source)
        source->AttachObserver(this);
}

// The selection stays with the items selected as rows come and go before them; when a selected item goes,
// the item after it takes its place (nothing when it was the last), and the client hears of the change as of
// the user's, so that nothing goes on showing or editing an item the source no longer holds.
void Latticor::OnDSInsertItem(int row)
{
    // The row number last begun may now stand for another item, so it is forgotten and the source
    // is told again before its cells are read.
    mLastBegunRow = -1;
    mSelection.InsertRow(row);
    mPane->InformRowAdd(row);
    // Every row from the new one down holds another item now, so its label may show another selection.
    InvalidateRowRange(row, mPane->GetNumRows() - 1);
    SetupVScroll();
    ReevaluateScrollBars(true);
    FitRowPaneToLabels();
}

void Latticor::OnDSDeleteItem(int row)
{
    mLastBegunRow = -1;
    // The labels from the removed row down to the old last row (which shows no row now) are painted again.
    InvalidateRowRange(row, std::max(mPane->GetNumRows() - 1, row));
    // The range above needs the row count from before the removal, and RemoveRow below the count
    // after it, so this call stands between them.
    mPane->InformRowDelete(row);
    const bool selectedGone = mSelection.RemoveRow(row, mPane->GetNumRows());
    SetupVScroll();
    ReevaluateScrollBars(true);
    FitRowPaneToLabels();
    // The client is told last, when the pane, scroll bars and label width already match the new
    // rows.
    if (selectedGone)
        OnRowSelectionChanged();
}

void Latticor::OnDSItemInvalid(int row, int)
{
    mLastBegunRow = -1;
    mPane->RefreshRow(row);
}

void Latticor::OnDSRevert()
{
    // Every row may hold another item now (a new source, or its items read again): the rows selected that
    // are still there stay selected, and the client hears of the selection so as to show what they hold now.
    mLastBegunRow = -1;
    // This is read before Limit, which may drop every selected row; the client still has to hear
    // that its selection is gone.
    const bool hadSelection = mSelection.First() != -1;
    const int rows = mDataSource ? mDataSource->GetNumRows() : 0;
    mSelection.Limit(rows);
    SetNumRows(rows);
    mPane->Refresh();
    if (mShowRowNumbers && mRowPane->IsCreated())
        mRowPane->Invalidate();
    if (hadSelection)
        OnRowSelectionChanged();
}

// A re-sort keeps the selection, and an open editor, on the items the user chose: a command on the
// selection acts on what was chosen, not on whatever the re-sort put in those rows.
void Latticor::OnDSRevertMoved(const std::vector<int> &rowOfOld)
{
    // The row-number pane is repainted where the selection was and where it is now: its labels show it.
    RefreshSelection(false);
    // The selection and the edited item move to their new rows before OnDSRevert, which limits the
    // selection to the row count and calls the client with it.
    mSelection.Move(rowOfOld);
    mPane->FollowEditedItem(rowOfOld);
    OnDSRevert();
    RefreshSelection(false);
}

// Hooks.

CellState Latticor::GetCellState(int column, int)
{
    const GridColumn *found = GetColumn(column);
    return found ? found->GetCellState() : CellNormal;
}

TColor Latticor::GetBackgroundColor(TColor colour, int, int, bool, bool)
{
    return colour;
}

void Latticor::ReorderRows(int insertPos)
{
    const std::vector<int> selected = GetSelectedRows();
    std::vector<unsigned long> rows(selected.begin(), selected.end());
    OnReorderRows(static_cast<unsigned long>(rows.size()), rows.data(),
                  static_cast<unsigned long>(insertPos));
}

LatticorClass *Latticor::GetControl(int column, int)
{
    const GridColumn *found = GetColumn(column);
    return found ? found->GetControl() : nullptr;
}

CellData *Latticor::GetCellData(int column, int row)
{
    if (!mDataSource)
        return nullptr;
    // The source is told of a row once for a run of reads in it: columns 0, 1 and 2 of row 5 call
    // OnBeginRow once, and a read in row 6 calls it again.
    if (row != mLastBegunRow)
    {
        mDataSource->OnBeginRow(row);
        mLastBegunRow = row;
    }
    return mDataSource->GetCellData(column, row);
}

CellOptions Latticor::GetCellOptions(int, int)
{
    return 0;
}

void Latticor::OnBeginColumn(int) {}

void Latticor::OnReorderRows(unsigned long count, unsigned long *rows, unsigned long insertPos)
{
    if (!mDataSource)
        return;
    // The source takes 32-bit row numbers. unsigned long is a different type even where it has the
    // same size, so the rows are copied instead of passing the pointer on.
    std::vector<std::uint32_t> narrow(rows, rows + count);
    mDataSource->ReorderRows(static_cast<std::uint32_t>(count), narrow.data(),
                             static_cast<std::uint32_t>(insertPos));
}

void Latticor::OnDeleteRows(unsigned long, unsigned long *) {}
void Latticor::OnRowRightClick(int, unsigned, const TPoint &) {}
void Latticor::OnRowDoubleClick(int) {}
void Latticor::OnCellDblClick(int, int, const TPoint &) {}
void Latticor::OnContextMenu(int, int, const TPoint &) {}
void Latticor::OnRowSelectionChanged() {}
void Latticor::OnKeyDown(unsigned, unsigned, unsigned) {}
void Latticor::OnColWidthsChanged() {}
void Latticor::OnFirstRowChanged(int) {}

void Latticor::OnSortOrderChanged(int column, bool ascending)
{
    if (mDataSource)
        mDataSource->SortColumn(column, ascending);
}

void Latticor::OnControlNotify(int, int, int) {}
void Latticor::OnCellButton(int, int) {}
void Latticor::OnBeginCellDrag(int, int) {}

// The grid as its own renderer.

void Latticor::OnBeginPaint() {}

bool Latticor::OnPaintColumn(TDC &, const GridPaintInfo &, int, int)
{
    return false;
}

void Latticor::OnBeginColumn(int column, int)
{
    if (mDataSource)
        mDataSource->OnBeginColumn(column);
}

void Latticor::OnBeginRow(int row)
{
    if (!mDataSource)
        return;
    // The source is told even when this row was the last one begun. Recording it spares
    // GetCellData a second call while the row's cells are painted.
    mDataSource->OnBeginRow(row);
    mLastBegunRow = row;
}

void Latticor::OnSetupDC(TDC &dc, int column, int row, CellState state, bool selected, bool highlighted)
{
    const TColor selection = highlighted ? TColor(GetSysColor(COLOR_HIGHLIGHT)) : kInactiveSelection;
    const TColor background = selected ? selection : TColor::White;
    TColor text = selected ? TColor::White : TColor::Black;
    // The locked colour is set last and so replaces the white text of a selected row too.
    if (state == CellLocked)
        text = kLockedText;
    // The hook gets the background already chosen for the selection and may replace it.
    // OnPaintCell fills cells without data with the result.
    dc.SetBkColor(GetBackgroundColor(background, column, row, selected, highlighted));
    dc.SetTextColor(text);
}

void Latticor::OnPaintCell(TDC &dc, int column, int row, TRect &rect, bool, bool)
{
    dc.SelectObject(*mGridFont);
    LatticorClass *cellClass = GetControl(column, row);
    CellData *value = GetCellData(column, row);
    // The reference keeps the cell's data alive through the painting, even if the source drops its
    // own meanwhile.
    if (value)
        value->AddRef();
    // A cell needs both a control and data to be painted; lacking either, it is only filled with
    // the background colour.
    if (cellClass && value)
        cellClass->PaintCell(mPane, *value, dc, rect);
    else
        dc.FillRect(rect, TBrush(dc.GetBkColor()));
    if (value)
        value->Release();
}

void Latticor::OnEndPaint() {}

void Latticor::GetRowLabel(int row, std::ostream &label)
{
    // Labels count from one, so row 0 reads 1.
    label << row + 1;
}

void Latticor::SetRenderer(GridRenderer *renderer)
{
    // Null brings back the grid's own rendering. The measured label widths came from the old
    // renderer's GetRowLabel, so they are dropped and measured anew.
    mRenderer = renderer ? renderer : this;
    mPane->SetRenderer(mRenderer);
    ForgetLabelWidths();
    FitRowPaneToLabels();
}

// Rows and scrolling.

void Latticor::SetNumRows(int rows)
{
    mPane->SetNumRows(rows);
    const int first = mPane->GetFirstRow();
    const int visible = mPane->GetVisibleRows();
    // With 10 visible rows and row 40 first, a drop to 45 rows makes 40 greater than 35, so the
    // grid asks for row 30.
    if (first > rows - visible)
        GotoRow(std::max(0, first - visible));
    SetupVScroll();
    ReevaluateScrollBars(true);
    FitRowPaneToLabels();
}

bool Latticor::fitsWhole() const
{
    // A negative mWidth marks a grid that has no size yet, and then nothing counts as fitting.
    // Rows that fill the height exactly do fit: 20 rows of 17 fit in 340 pixels but not in 339.
    return mWidth >= 0 && mPane->GetNumRows() * mPane->GetRowHeight() <= AvailablePaneHeight();
}

void Latticor::GotoRow(int row)
{
    // Rows that all fit in the pane are all shown: a grid that may scroll its last row to the top would
    // otherwise hide the rows above its first one where no scroll bar shows to bring them back.
    if (fitsWhole())
        row = 0;
    mPane->GotoRow(row, !mAllowGoToEnd);
    if (IsCreated())
    {
        // The position is read back from the pane, which may have settled on another row than the
        // one asked for; the callback below gets that row too.
        mVScroll->SetPosition(mPane->GetFirstRow());
        if (mShowRowNumbers)
            mRowPane->ScrollToCurrRow();
    }
    OnFirstRowChanged(mPane->GetFirstRow());
}

void Latticor::MoveVerticalRel(int rows)
{
    GotoRow(mPane->GetFirstRow() + rows);
}

void Latticor::GotoBottom()
{
    GotoRow(mPane->GetNumRows());
}

void Latticor::GotoColumn(int index)
{
    mPane->GotoCol(index);
    if (!IsCreated())
        return;
    // As with rows, the pane's own first column is used here and not the index passed in.
    mHScroll->SetPosition(mPane->GetFirstCol());
    mTitleBar->ScrollToCurrCol();
}

void Latticor::MoveHorizontalRel(int columns)
{
    GotoColumn(mPane->GetFirstCol() + columns);
}

void Latticor::GotoRight()
{
    GotoColumn(mPane->GetLastPositionableCol());
}

void Latticor::SetAllowGoToEnd(bool allow)
{
    mAllowGoToEnd = allow;
    SetupVScroll();
}

void Latticor::SetRowHeight(int height)
{
    // Rows are made one pixel higher than asked: 20 gives 21. A later SetGridFont replaces this
    // height with one taken from the font.
    mPane->SetRowHeight(height + 1);
    if (IsCreated())
        Refresh();
}

int Latticor::GetDesiredHeight(int rows) const
{
    return mTitleBar->GetDesiredHeight() + 2 * kBorder + 2 + rows * mPane->GetRowHeight();
}

int Latticor::GetNumberOfRows() const
{
    return mPane->GetNumRows();
}

int Latticor::GetNumberOfColumns() const
{
    return mPane->GetNumColumns();
}

int Latticor::GetPaneWidth() const
{
    return mPane->ClientWidth();
}

void Latticor::EvVScroll(UINT code, int position, HWND)
{
    switch (code)
    {
    case SB_LINEUP:
    case SB_PAGEUP:
        MoveVerticalRel(-1);
        break;
    case SB_LINEDOWN:
        MoveVerticalRel(1);
        break;
    case SB_PAGEDOWN:
        MoveVerticalRel(2);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // SetupVScroll sets the range in rows, so a thumb position is a row number.
        GotoRow(position);
        break;
    case SB_TOP:
        GotoTop();
        break;
    case SB_BOTTOM:
        GotoBottom();
        break;
    default:
        break;
    }
}

void Latticor::EvHScroll(UINT code, int position, HWND)
{
    switch (code)
    {
    case SB_LINELEFT:
    case SB_PAGELEFT:
        MoveHorizontalRel(-1);
        break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT:
        MoveHorizontalRel(1);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The horizontal range is in columns, so the position is a column index and not a pixel
        // offset.
        GotoColumn(position);
        break;
    case SB_LEFT:
        GotoLeft();
        break;
    case SB_RIGHT:
        GotoRight();
        break;
    default:
        break;
    }
}

void Latticor::SetupVScroll()
{
    if (!(mVScrollShown || mAllowGoToEnd) || !mVScroll->IsCreated())
        return;
    // With 100 rows and 10 visible the range ends at 90, or at 100 when the last row may go to the
    // top. Fewer rows than are visible would give a negative end, which becomes 0.
    const int last = mPane->GetNumRows() - (mAllowGoToEnd ? 0 : mPane->GetVisibleRows());
    mVScroll->SetRange(0, std::max(last, 0));
    mVScroll->SetPosition(mPane->GetFirstRow());
}

void Latticor::SetupHScroll()
{
    if (!mHScrollShown || !mHScroll->IsCreated())
        return;
    mHScroll->SetRange(0, mPane->GetLastPositionableCol());
    mHScroll->SetPosition(mPane->GetFirstCol());
}

// Columns.

void Latticor::AddColumn(std::unique_ptr<GridColumn> column)
{
    // The width is worked out before the pane takes the column over, since the pointer here is
    // empty after the move.
    if (column->WantsTitleWidth())
        column->SetWidth(
            GridColumn::TitleWidth(TextWidth(column->GetTitle(), *mTitleFont), column->CanSort()));
    mPane->AddColumn(std::move(column));
    ReevaluateScrollBars(true);
}

GridColumn *Latticor::AddColumn(int id, const ORX::String &title, int width, int flags,
                                LatticorClass *cellClass)
{
    auto column = std::make_unique<UniformGridColumn>(id, title, width, flags, cellClass);
    // The pointer is taken before ownership moves to the pane. The caller gets it for use only and
    // must not delete it.
    GridColumn *added = column.get();
    AddColumn(std::move(column));
    return added;
}

void Latticor::FlushColumns()
{
    mPane->FlushColumns();
}

int Latticor::SetColumnWidth(int id, int width)
{
    // A negative width becomes 0. An id without a column changes nothing, but the corrected width
    // is still returned.
    width = std::max(width, 0);
    const int index = mPane->GetColumnIndexFromId(id);
    if (index < 0)
        return width;
    mPane->SetColumnWidth(index, width);
    ReevaluateScrollBars(true);
    if (mTitleBar->IsCreated())
        mTitleBar->Invalidate();
    return width;
}

int Latticor::SetColumnWidthInCharacters(int id, int characters)
{
    // Each character counts as wide as an x in the grid font, without extra room: 10 characters of
    // 7 pixels give 70.
    return SetColumnWidth(id, std::max(characters, 0) * TextWidth("x", *mGridFont));
}

int Latticor::SetColumnWidth(int id, const char *sample)
{
    return SetColumnWidth(id, TextWidth(sample, *mGridFont) + kSampleMargin);
}

int Latticor::SetColumnWidthToFitData(int id)
{
    const GridColumn *column = GetColumn(id);
    if (!column)
        return -1;
    int widest = TextWidth(column->GetTitle(), *mGridFont);
    // Every row is read from the source, so the cost grows with the row count. Cells without data
    // are passed over.
    for (int row = 0; row < GetNumberOfRows(); ++row)
    {
        CellData *value = GetCellData(id, row);
        if (!value)
            continue;
        value->AddRef();
        widest = std::max(widest, TextWidth(value->GetString(), *mGridFont));
        value->Release();
    }
    return SetColumnWidth(id, widest + kFitMargin);
}

void Latticor::SetUniformColumnWidth(int width)
{
    for (int id = 0; id < GetNumberOfColumns(); ++id)
        SetColumnWidth(id, width);
}

int Latticor::GetColumnWidth(int index) const
{
    return mPane->GetColumnWidth(index);
}

int Latticor::GetColumnIdFromIndex(int index) const
{
    return mPane->GetColumnIdFromIndex(index);
}

GridColumn *Latticor::GetColumn(int id) const
{
    return mPane->GetColumnById(id);
}

void Latticor::HideColumn(int id, bool hide)
{
    mPane->HideColumn(id, hide);
    // Hiding or showing a column changes the total width, and with it the need for the horizontal
    // bar.
    ReevaluateScrollBars(true);
}

bool Latticor::IsHidden(int id) const
{
    const GridColumn *column = GetColumn(id);
    return column && column->IsHidden();
}

void Latticor::SetColumnTitle(int id, const char *title)
{
    if (GridColumn *column = GetColumn(id))
        column->SetTitle(title);
    RepaintTitles();
}

const ORX::String *Latticor::GetColumnTitle(int id) const
{
    const GridColumn *column = GetColumn(id);
    return column ? &column->GetTitle() : nullptr;
}

// Appearance.

void Latticor::SetGridFont(const TFont &font, bool repaintNow)
{
    mGridFont = std::make_unique<TFont>(font);
    // Row height and label widths depend on the font, so they are redone even before the window
    // exists. Placing and repainting the children waits until it does.
    UpdateRowHeight();
    ForgetLabelWidths();
    FitRowPaneToLabels();
    if (!IsCreated())
        return;
    Layout();
    if (repaintNow)
    {
        mPane->Refresh();
        mRowPane->Invalidate();
    }
}

void Latticor::SetTitleFont(const TFont &font, bool repaintNow)
{
    mTitleFont = std::make_unique<TFont>(font);
    if (!IsCreated())
        return;
    // The title strip's height follows its font, so the children are placed again even when no
    // repaint is asked for.
    Layout();
    if (repaintNow)
        RepaintTitles();
}

void Latticor::SetShowColumnTitles(bool show)
{
    mShowTitles = show;
    if (IsCreated())
        Layout();
}

void Latticor::SetShowRowNumbers(bool show)
{
    mShowRowNumbers = show;
    if (!IsCreated())
        return;
    mRowPane->Show(show ? SW_SHOW : SW_HIDE);
    Layout();
}

void Latticor::SetRowPaneWidth(int width)
{
    // While this is set, FitRowPaneToLabels returns at once and leaves the client's width alone.
    mRowPaneWidthSet = true;
    mRowPaneWidth = width;
    if (!IsCreated())
        return;
    Layout();
    Invalidate();
}

void Latticor::SetTitleHeight(int height)
{
    mTitleHeight = height;
    if (!IsCreated())
        return;
    Layout();
    Invalidate();
}

void Latticor::SetDrawRowNumbers(bool draw)
{
    mDrawRowLabels = draw;
    // Without labels the pane goes back to its default width, unless the client has set one.
    FitRowPaneToLabels();
    if (mShowRowNumbers && mRowPane->IsCreated())
        mRowPane->Invalidate();
}

void Latticor::ForgetLabelWidths()
{
    mLabelsMeasured = 0;
    mWidestLabel = 0;
    mWidestLabelRow = -1;
}

void Latticor::FitRowPaneToLabels()
{
    if (mRowPaneWidthSet)
        return;
    int width = kDefaultRowPaneWidth;
    if (mDrawRowLabels)
    {
        // Labels go on below the last row, down the pane's height.
        const int labels = mPane->GetNumRows() + mPane->GetVisibleRows() + 1;
        // Fewer labels than were measured keep the widest while its row is still among them; the others
        // are measured again. More are measured from the first not measured yet, so that rows coming one by
        // one cost one label each.
        if (labels < mLabelsMeasured)
        {
            // Say 50 labels were measured and 40 remain. If the widest was at row 48, all are
            // forgotten; if it was at row 9, its width stands and only the count drops to 40.
            if (mWidestLabelRow >= labels)
                ForgetLabelWidths();
            else
                mLabelsMeasured = labels;
        }
        if (labels > mLabelsMeasured)
        {
            TBitmap bitmap(1, 1);
            TMemoryDC dc(bitmap);
            dc.SelectObject(*mGridFont);
            for (int row = mLabelsMeasured; row < labels; ++row)
            {
                std::ostringstream label;
                mRenderer->GetRowLabel(row, label);
                const int labelWidth = dc.GetTextExtent(ORX::String(label.str())).cx;
                // Among equally wide labels the first row is kept. It is the last of them to go
                // when the rows shrink, which saves measuring again.
                if (labelWidth > mWidestLabel)
                {
                    mWidestLabel = labelWidth;
                    mWidestLabelRow = row;
                }
            }
            mLabelsMeasured = labels;
        }
        width = std::max(width, mWidestLabel + 2 * RowNumbersPane::kLabelInset);
    }
    // This runs at every row change, so the children are placed again only when the width really
    // differs.
    if (width == mRowPaneWidth)
        return;
    mRowPaneWidth = width;
    if (!IsCreated())
        return;
    Layout();
    Invalidate();
}

void Latticor::SetDrawGridLines(bool draw)
{
    mPane->SetDrawGridLines(draw);
}

void Latticor::SetHideVerticalScrollBar(bool hide)
{
    if (hide == mVScrollForcedHidden)
        return;
    mVScrollForcedHidden = hide;
    ReevaluateScrollBars(true);
}

void Latticor::SetHideHorizontalScrollBar(bool hide)
{
    if (hide == mHScrollForcedHidden)
        return;
    mHScrollForcedHidden = hide;
    ReevaluateScrollBars(true);
}

void Latticor::Refresh()
{
    mPane->Refresh();
}

void Latticor::RefreshRow(int row)
{
    mPane->RefreshRow(row);
}

void Latticor::RefreshColumn(int index)
{
    mPane->RefreshColumn(index);
}

void Latticor::RefreshCell(int index, int row)
{
    mPane->RefreshCell(index, row);
}

void Latticor::InvalidateCellRange(int id1, int id2, int row1, int row2)
{
    mPane->InvalidateCellRange(id1, id2, row1, row2);
}

void Latticor::Update()
{
    if (mRowPane->IsCreated())
        UpdateWindow(*mRowPane);
}

void Latticor::RepaintTitles()
{
    if (mTitleBar->IsCreated())
        mTitleBar->Invalidate();
}

// Selection.

void Latticor::DrawDragInsertLine(int y)
{
    // Layout puts the row-number pane below the title and the border, so taking both off turns the
    // grid's y into that pane's.
    if (mShowRowNumbers)
        mRowPane->ShowDropIndicator(y - mTitleHeight - kBorder);
}

void Latticor::RemoveDrawDragInsertLine()
{
    mRowPane->RemoveDropIndicator();
}

int Latticor::GetInsertPos() const
{
    return mRowPane->GetInsertPos();
}

void Latticor::HandleRowClick(int row)
{
    mRowPane->HandleRowClick(row);
}

void Latticor::InvalidateRowRange(int first, int last)
{
    const RowRange range(first, last);
    if (mRowPane->IsCreated() && mShowRowNumbers)
    {
        // Both panes have the same top and height, so row positions from the cell pane hold for
        // the row-number pane too. The range is clipped to the visible part, and one wholly
        // outside leaves top at or below bottom and repaints no labels.
        const int top = std::max(mPane->RowToClientY(range.GetStart()), 0);
        const int bottom =
            std::min(mPane->RowToClientY(range.GetEnd() + 1), mRowPane->GetClientRect().Height());
        if (top < bottom)
            mRowPane->InvalidateRect(TRect(0, top, mRowPane->GetClientRect().Width(), bottom));
    }
    mPane->RefreshRange(range);
}

void Latticor::RefreshSelection(bool repaintNow)
{
    // The whole stretch from the first to the last selected row is repainted, including unselected
    // rows in between.
    if (mSelection.First() != -1)
        InvalidateRowRange(mSelection.First(), mSelection.Last());
    if (repaintNow && IsCreated())
        UpdateWindow(*this);
}

void Latticor::SelectRow(int row, bool repaintNow, bool clearOthers)
{
    // The old selection is cleared first so that its rows are repainted without it. ClearSelection
    // does not call the client, so the client hears once, after the new row is in.
    if (clearOthers)
        ClearSelection(repaintNow);
    mSelection.SelectRow(row, false);
    InvalidateRowRange(row, row);
    if (repaintNow && IsCreated())
        UpdateWindow(*this);
    OnRowSelectionChanged();
}

void Latticor::ClearSelection(bool repaintNow)
{
    // The range must be taken before Clear, after which the selection no longer knows its first
    // and last rows.
    if (mSelection.First() != -1)
        InvalidateRowRange(mSelection.First(), mSelection.Last());
    mSelection.Clear();
    if (repaintNow && IsCreated())
        UpdateWindow(*this);
}

void Latticor::SelectAll()
{
    // An empty grid has to stop here, since the range below would run from 0 to -1.
    if (!mSelection.GetMultiRowSelect() || GetNumberOfRows() == 0)
        return;
    mSelection.SelectAll(GetNumberOfRows());
    InvalidateRowRange(0, GetNumberOfRows() - 1);
}

std::vector<int> Latticor::GetSelectedRows() const
{
    return mSelection.GetSelectedRows(GetNumberOfRows());
}

bool Latticor::IsSelectionContiguous() const
{
    // An empty selection does not count as contiguous.
    return mSelection.First() != -1 && mSelection.IsContiguous();
}

bool Latticor::IsHighlighted() const
{
    // Selected rows have the highlight colour only while the row-number pane has the focus;
    // otherwise OnSetupDC uses the grey one.
    return mRowPane->HasFocus();
}

void Latticor::InvalidateSeletedRows()
{
    for (int row : GetSelectedRows())
        mPane->RefreshRow(row);
}

void Latticor::FillDown(int id, int startRow, const ORX::String &text)
{
    // Every cell is taken before the first is written: writing one may move its item to another row of a
    // sorted source, after which a row number taken from the selection names another item.
    struct ReleaseCell
    {
        // Each reference taken below is given back when the vector goes, even if a write throws.
        void operator()(CellData *value) const { value->Release(); }
    };
    std::vector<std::unique_ptr<CellData, ReleaseCell>> cells;
    for (int row : GetSelectedRows())
    {
        // Rows above startRow keep their text: with rows 2, 5 and 7 selected and a start of 5,
        // only 5 and 7 are filled.
        if (row < startRow)
            continue;
        CellData *value = GetCellData(id, row);
        if (!value)
            continue;
        value->AddRef();
        cells.emplace_back(value);
    }
    // A cell that refuses the text has told the user; the others still take it.
    for (const auto &value : cells)
    {
        value->SetString(text);
        value->TakeRefusal();
    }
    // The data behind a cell need not tell the grid it changed, and the filled items may stand in other rows
    // now: the column is repainted here.
    if (!cells.empty())
        mPane->RefreshColumn(mPane->GetColumnIndexFromId(id));
}

void Latticor::InformRowAdd(int row)
{
    mPane->InformRowAdd(row);
    FitRowPaneToLabels();
}

void Latticor::InformRowDelete(int row)
{
    mPane->InformRowDelete(row);
    FitRowPaneToLabels();
}

void Latticor::InformRowReorder(unsigned long count, const unsigned long *rows, unsigned long insertPos)
{
    mPane->InformRowReorder(count, rows, insertPos);
}

// Layout and the grid's own surface.

int Latticor::AvailablePaneWidth() const
{
    // Neither this nor the available height takes off the scroll bars; Layout subtracts those
    // itself.
    return mWidth - 2 * kBorder - (mShowRowNumbers ? mRowPaneWidth : 0);
}

int Latticor::AvailablePaneHeight() const
{
    return mHeight - 2 * kBorder - (mShowTitles ? mTitleBar->GetDesiredHeight() : 0);
}

void Latticor::ReevaluateScrollBars(bool layout)
{
    // Before the first size, or before both bars have windows, there is nothing to decide; Layout
    // calls this again once a size is known.
    if (mWidth < 0 || !mVScroll->IsCreated() || !mHScroll->IsCreated())
        return;
    const bool needV =
        !mVScrollForcedHidden && mPane->GetNumRows() * mPane->GetRowHeight() > AvailablePaneHeight();
    // When all rows fit, the bar is not needed, so a scrolled grid goes back to its first row
    // here. Otherwise the rows above would stay hidden with no bar to reach them.
    if (fitsWhole() && mPane->GetFirstRow() > 0)
        GotoRow(0);
    const bool needH = !mHScrollForcedHidden && mPane->GetTotalColumnWidths() > AvailablePaneWidth();
    bool changed = false;
    if (needV != mVScrollShown)
    {
        mVScrollShown = needV;
        mVScroll->Show(needV ? SW_SHOW : SW_HIDE);
        changed = true;
    }
    if (needH != mHScrollShown)
    {
        mHScrollShown = needH;
        mHScroll->Show(needH ? SW_SHOW : SW_HIDE);
        changed = true;
    }
    // Layout passes false because it is about to place everything itself. Calling it from here in
    // that case would make the two call each other.
    if (changed && layout)
        Layout();
}

void Latticor::Layout()
{
    if (mWidth < 0)
        return;
    const int b = kBorder;
    const int w = mWidth;
    const int h = mHeight;
    int r = mShowRowNumbers ? mRowPaneWidth : 0;
    mTitleHeight = mShowTitles ? mTitleBar->GetDesiredHeight() : 0;
    const int availableWidth = w - 2 * b - r;
    const int availableHeight = h - 2 * b - mTitleHeight;
    // This may change which bars show, so it runs before their sizes are taken below.
    ReevaluateScrollBars(false);
    // In a very low window the title takes all the height and the horizontal bar gets none: with a
    // height of 15 and a title of 20, the title becomes 15 and no room is left.
    if (h - mTitleHeight < 0)
        mTitleHeight = h;
    int hBar = mHScrollShown ? mHScrollHeight : 0;
    if (hBar > h - mTitleHeight)
        hBar = 0;
    const int vBar = std::min(mVScrollShown ? mVScrollWidth : 0, w);
    // If the row-number pane and the vertical bar do not fit side by side, the pane gives way: a
    // width of 60 with a bar of 17 and a pane of 50 leaves -7, so it gets no width.
    if (w - vBar - r < 0)
        r = 0;
    const int x0 = r + b;
    const int y0 = mTitleHeight + b;
    // A window smaller than its borders and bars would give negative sizes, so both stop at 0.
    const int paneWidth = std::max(availableWidth - vBar, 0);
    const int paneHeight = std::max(availableHeight - hBar, 0);
    mVScroll->MoveWindow(w - b - vBar, y0, vBar, paneHeight);
    mHScroll->MoveWindow(x0, h - hBar, paneWidth, hBar);
    mPane->MoveWindow(x0, y0, paneWidth, paneHeight);
    if (mShowRowNumbers)
        mRowPane->MoveWindow(b, y0, r, paneHeight);
    mTitleBar->MoveWindow(x0, b, paneWidth, mTitleHeight);
    // The ranges depend on how many rows and columns the pane shows, so they are set after it has
    // its new size.
    SetupVScroll();
    SetupHScroll();
}

void Latticor::EvSize(UINT, const TSize &size)
{
    mWidth = size.cx;
    mHeight = size.cy;
    Layout();
    // A taller pane shows labels further below the last row.
    FitRowPaneToLabels();
    // Fitting the labels may have changed the row pane's width, so it is read only now.
    const int r = mShowRowNumbers ? mRowPaneWidth : 0;
    const int v = mVScrollShown ? mVScrollWidth : 0;
    const int h = mHScrollShown ? mHScrollHeight : 0;
    // Only the corners between the children and two edge lines are invalidated here, the parts
    // that EvPaint draws itself.
    InvalidateRect(TRect(kBorder, kBorder, r + kBorder, mTitleHeight + kBorder));
    InvalidateRect(TRect(mWidth - v - kBorder, kBorder, mWidth - kBorder, mTitleHeight + kBorder));
    InvalidateRect(TRect(0, mHeight - h, r, mHeight));
    InvalidateRect(TRect(mWidth - v, mHeight - h, mWidth, mHeight));
    InvalidateRect(TRect(0, 0, mWidth, 1));
    InvalidateRect(TRect(0, 0, 1, mHeight));
}

void Latticor::EvPaint()
{
    TPaintDC dc(*this);
    const int b = kBorder;
    const int r = mShowRowNumbers ? mRowPaneWidth : 0;
    const int v = mVScrollShown ? mVScrollWidth : 0;
    const int h = mHScrollShown ? mHScrollHeight : 0;
    const TBrush face(GetSysColor(COLOR_BTNFACE));
    // These are the places no child covers: above the row numbers, above the vertical bar, and at
    // the ends of the horizontal bar.
    std::vector<TRect> corners{TRect(b, b, r + b, mTitleHeight + b)};
    if (mVScrollShown)
        corners.emplace_back(mWidth - v - b, b, mWidth - b, mTitleHeight + b);
    if (mHScrollShown)
    {
        corners.emplace_back(mWidth - v, mHeight - h, mWidth, mHeight);
        if (mShowRowNumbers)
            corners.emplace_back(0, mHeight - h, r, mHeight);
    }
    for (const TRect &corner : corners)
    {
        dc.FillRect(corner, face);
        DrawRaisedFrame(dc, corner);
    }
    // The flat look is one outline in a single colour. Otherwise a shadow at the top and left with
    // a highlight at the bottom and right makes the grid look sunken.
    if (DrawFlat())
    {
        DrawLine(dc, 0, 0, mWidth - 1, 0, kFlatBorder);
        DrawLine(dc, mWidth - 1, 0, mWidth - 1, mHeight - 1, kFlatBorder);
        DrawLine(dc, mWidth - 1, mHeight - 1, 0, mHeight - 1, kFlatBorder);
        DrawLine(dc, 0, mHeight - 1, 0, 0, kFlatBorder);
        return;
    }
    DrawLine(dc, 0, 0, mWidth, 0, GetSysColor(COLOR_BTNSHADOW));
    DrawLine(dc, 0, 0, 0, mHeight, GetSysColor(COLOR_BTNSHADOW));
    DrawLine(dc, mWidth - 1, 0, mWidth - 1, mHeight, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawLine(dc, 0, mHeight - 1, mWidth, mHeight - 1, GetSysColor(COLOR_BTNHIGHLIGHT));
}

void Latticor::EvContextMenu(HWND, const TPoint &point)
{
    HandleContextMenu(this, point);
}

void Latticor::EvLButtonDblClk(UINT, const TPoint &)
{
    // A double-click on the grid's own surface, outside its children, opens the column setup.
    ColumnSetupDialog(this).Execute();
}

void Latticor::HandleContextMenu(TWindow *from, const TPoint &screenPoint)
{
    // A click on the grid's own surface concerns no cell, so it offers the list of columns to show
    // or hide.
    if (from == this)
    {
        mTitleBar->DoShowHideColumnPopupMenu(screenPoint.x, screenPoint.y);
        return;
    }
    const TRect pane = mPane->GetWindowRect();
    // A click in the row-number pane keeps -1 as its column, and one from any window other than
    // the two panes is ignored.
    int column = -1;
    if (from == mPane)
        column = mPane->GetColumnIdFromIndex(
            mPane->VirtualXToColumn(screenPoint.x - pane.left + mPane->GetVirtualX()));
    else if (from != mRowPane || !mShowRowNumbers)
        return;
    // The cell pane's top serves for both panes, since Layout gives them the same y.
    int row = mPane->ClientYToRow(screenPoint.y - pane.top);
    // A click below the last row is reported as row -1.
    if (row >= GetNumberOfRows())
        row = -1;
    // Clicking an unselected cell selects its row alone first, so the menu acts on what was
    // clicked. A row already selected leaves the selection as it is, so a menu can act on several
    // rows.
    if (row != -1 && column != -1 && !IsRowSelected(row))
    {
        ClearSelection(false);
        SelectRow(row, true, true);
    }
    OnContextMenu(column, row, screenPoint);
}

} // namespace NKGrid
