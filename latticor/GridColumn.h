#pragma once

#include "latticor/LatticorExport.h"
#include "latticor/RowCursor.h"
#include "platform/OrxString.h"

#include <memory>

namespace NKGrid {

class LatticorClass;
class GridColumn;

// What a column needs of the pane that holds it: where its rows stand and how to repaint its strip.
class LATTICOR_EXPORT ColumnPane
{
public:
    virtual int GetFirstRow() const = 0;
    virtual int GetRowHeight() const = 0;
    // Repaints the column's strip when the pane has a window and the column is at least partly in view.
    virtual void RefreshColumnStrip(const GridColumn &column) = 0;

protected:
    ~ColumnPane() = default;
};

enum CellState
{
    CellNormal = 0,
    CellBlank = 1,
    CellLocked = 2,
};

// One column of a grid: the client's id, the heading, the position in the pane's virtual x space, the
// cell class and the switches the user sees.
class LATTICOR_EXPORT GridColumn
{
public:
    enum Flags
    {
        ColNone = 0,
        ColFixedWidth = 0x2,
        ColSortable = 0x4,
        ColUserLock = 0x8,
    };
    static constexpr int kMinimumWidth = 5;
    // A width of -1 asks for the title's width: its text extent and this margin.
    static constexpr int kTitleMargin = 10;
    // ... and room for the sort arrow in a sortable column.
    static constexpr int kSortArrowRoom = 17;

    GridColumn(int id, const ORX::String &title, int width, int flags, LatticorClass *cellClass);
    // A column owns its cell class, so it is never copied: two columns would free one class twice.
    GridColumn(const GridColumn &) = delete;
    GridColumn &operator=(const GridColumn &) = delete;
    virtual ~GridColumn();

    // A cursor over rows [first, end), owned by the caller.
    virtual std::unique_ptr<RowPosCursor> GetRowPosCursor(int firstRow, int endRow) = 0;

    // The width a column asking for its title's width gets, given the title's text extent.
    static int TitleWidth(int titleExtent, bool sortable);
    bool WantsTitleWidth() const { return mWidth < 0; }

    int GetId() const { return mId; }
    const ORX::String &GetTitle() const { return mTitle; }
    void SetTitle(const char *title) { mTitle = title; }
    int GetWidth() const { return mHidden ? -1 : mWidth; }
    int GetMinimumWidth() const { return mMinimumWidth; }
    int GetVXStart() const { return mVXStart; }
    int GetVXEnd() const { return mHidden ? mVXStart - 1 : mVXStart + mWidth; }
    bool IsSizable() const { return mResizable && !mHidden; }
    bool IsHidden() const { return mHidden; }
    bool SortAscending() const { return mSortAscending; }
    bool IsLocked() const { return mLocked; }
    bool CanSort() const { return mSortable; }
    bool CanUserLock() const { return mUserLock; }
    LatticorClass *GetControl() const { return mCellClass; }
    CellState GetCellState() const { return mLocked ? CellLocked : mCellState; }
    ColumnPane *GetPane() const { return mPane; }
    void Refresh();

    void SetHidden(bool hidden) { mHidden = hidden; }
    void SetCanResize(bool resizable) { mResizable = resizable; }
    void SetSortOrder(bool ascending) { mSortAscending = ascending; }
    void SetLockState(bool locked) { mLocked = locked; }
    void SetCellState(CellState state) { mCellState = state; }

    // Set by the pane that holds the column.
    void SetPane(ColumnPane *pane) { mPane = pane; }
    void SetVXStart(int x) { mVXStart = x; }
    void SetWidth(int width) { mWidth = width; }

private:
    LatticorClass *mCellClass;
    ORX::String mTitle;
    ColumnPane *mPane = nullptr;
    CellState mCellState = CellNormal;
    int mId;
    int mVXStart = 0;
    int mWidth;
    int mMinimumWidth = kMinimumWidth;
    bool mLocked = false;
    bool mResizable;
    bool mHidden = false;
    bool mSortable;
    bool mSortAscending = true;
    bool mUserLock;
};

// The column every client uses: rows of one height.
class LATTICOR_EXPORT UniformGridColumn : public GridColumn
{
public:
    using GridColumn::GridColumn;
    std::unique_ptr<RowPosCursor> GetRowPosCursor(int firstRow, int endRow) override;
};

} // namespace NKGrid
