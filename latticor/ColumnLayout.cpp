/*
 * Owns the grid's columns in display order and keeps their virtual x positions contiguous. Each
 * start is derived from the column before, so every change of width or visibility is followed by
 * placeFrom for the columns after it. Lookups by position or id build on At, which answers null
 * outside the range. For resizing, BeginResize must come before MoveEdge, which collects the span
 * to repaint in mDirtyMin and mDirtyMax.
 */
#include "latticor/ColumnLayout.h"

#include <algorithm>

namespace NKGrid {

void ColumnLayout::Add(std::unique_ptr<GridColumn> column, ColumnPane *pane)
{
    column->SetPane(pane);
    mColumns.push_back(std::move(column));
    placeFrom(Count() - 1);
}

GridColumn *ColumnLayout::At(int index) const
{
    return index >= 0 && index < Count() ? mColumns[index].get() : nullptr;
}

GridColumn *ColumnLayout::ById(int id) const
{
    return At(IndexFromId(id));
}

// With duplicate ids the first column wins. The -1 for an unknown id can go straight to At, which
// returns null for it.
int ColumnLayout::IndexFromId(int id) const
{
    for (int i = 0; i < Count(); ++i)
        if (mColumns[i]->GetId() == id)
            return i;
    return -1;
}

int ColumnLayout::IdFromIndex(int index) const
{
    const GridColumn *column = At(index);
    return column ? column->GetId() : -1;
}

// Must run from left to right, from the first column whose predecessor changed. A column ending at
// 50 puts the next at 51; if that one is hidden, its successor starts at 51 too.
void ColumnLayout::placeFrom(int index)
{
    for (int i = std::max(index, 0); i < Count(); ++i)
    {
        if (i == 0)
            mColumns[i]->SetVXStart(0);
        else if (mColumns[i - 1]->IsHidden())
            mColumns[i]->SetVXStart(mColumns[i - 1]->GetVXStart());
        else
            mColumns[i]->SetVXStart(mColumns[i - 1]->GetVXEnd() + 1);
    }
}

bool ColumnLayout::Hide(int id, bool hide)
{
    const int index = IndexFromId(id);
    if (index < 0)
        return false;
    mColumns[index]->SetHidden(hide);
    // The column's own start does not depend on its visibility, so only those after it move.
    placeFrom(index + 1);
    return true;
}

int ColumnLayout::GetWidth(int index) const
{
    const GridColumn *column = At(index);
    return column ? column->GetWidth() : -1;
}

int ColumnLayout::TotalWidths() const
{
    int total = 0;
    for (const auto &column : mColumns)
        if (!column->IsHidden())
            total += column->GetWidth();
    return total;
}

// Covers first up to but not including end, both cut to the existing columns.
int ColumnLayout::TotalMinimumWidth(int first, int end) const
{
    int total = 0;
    for (int i = std::max(first, 0); i < std::min(end, Count()); ++i)
        if (!mColumns[i]->IsHidden())
            total += mColumns[i]->GetMinimumWidth();
    return total;
}

// Finds the leftmost column from which all the rest fit the pane. Widths 100, 80 and 60 in a pane
// of 150 add up from the right to 60, 140 and 240, so the answer is 1. A last column too wide by
// itself is still returned, and 0 means everything fits.
int ColumnLayout::LastPositionable(int paneWidth) const
{
    int sum = 0;
    for (int i = Count() - 1; i >= 0; --i)
    {
        if (!mColumns[i]->IsHidden())
            sum += mColumns[i]->GetWidth();
        if (sum > paneWidth)
            return i == Count() - 1 ? i : i + 1;
    }
    return 0;
}

int ColumnLayout::VirtualXToColumn(int x) const
{
    for (int i = 0; i < Count(); ++i)
    {
        const GridColumn &column = *mColumns[i];
        if (!column.IsHidden() && x >= column.GetVXStart() && x <= column.GetVXStart() + column.GetWidth())
            return i;
    }
    // An x that no visible column covers gives the last index, or -1 when there are no columns.
    return Count() - 1;
}

int ColumnLayout::NearestColumnIndex(int x) const
{
    for (int i = 0; i < Count(); ++i)
    {
        const GridColumn &column = *mColumns[i];
        const int width = std::max(column.GetWidth(), 0);
        // The left half of a column means before it, the right half after it: for a width of 100
        // from 0, x = 49 gives 0 and x = 50 gives 1. Count() means after the last.
        if (x < column.GetVXStart() || x - column.GetVXStart() < width / 2)
            return i;
    }
    return Count();
}

bool ColumnLayout::resizable(int index) const
{
    return mColumns[index]->IsSizable();
}

void ColumnLayout::BeginResize()
{
    mDirtyMin = INT_MAX;
    // The old right end is kept because a shrinking layout must also repaint the area it gives up.
    mDirtyMax = Count() ? mColumns.back()->GetVXEnd() : 0;
}

void ColumnLayout::MoveEdge(int index, int x)
{
    if (!At(index))
        return;
    int reached = index;
    // Growth goes to the nearest visible, sizable column at or before the index.
    if (x > mColumns[index]->GetVXEnd())
    {
        for (int i = index; i >= 0; --i)
        {
            reached = i;
            GridColumn &column = *mColumns[i];
            if (column.IsHidden())
                ++x;
            else if (!resizable(i))
                x -= column.GetWidth();
            else
            {
                column.SetWidth(x - column.GetVXStart());
                break;
            }
        }
    }
    else
    {
        for (int i = index; i >= 0; --i)
        {
            reached = i;
            GridColumn &column = *mColumns[i];
            if (column.IsHidden())
            {
                ++x;
                continue;
            }
            if (!resizable(i))
            {
                x -= column.GetWidth();
                continue;
            }
            if (x - column.GetVXStart() > column.GetMinimumWidth())
            {
                column.SetWidth(x - column.GetVXStart());
                break;
            }
            // A column at its minimum pushes the one before. Say A starts at 0 and B at 101, both
            // with minimum 20, and B's edge moves to 80: B becomes 20 wide from 60, x becomes 59,
            // and A takes width 59.
            column.SetWidth(column.GetMinimumWidth());
            const int start = std::max(x - column.GetMinimumWidth(), 0);
            column.SetVXStart(start);
            if (start == 0)
            {
                mDirtyMin = 0;
                break;
            }
            // The previous column ends one grid line before this one's new start.
            x = start - 1;
        }
    }
    // The span only widens, so several moves after one BeginResize add up.
    mDirtyMin = std::min(mDirtyMin, mColumns[reached]->GetVXStart());
    placeFrom(reached + 1);
    mDirtyMax = std::max(mDirtyMax, mColumns.back()->GetVXEnd());
}

void ColumnLayout::SetWidth(int index, int width)
{
    GridColumn *column = At(index);
    if (!column)
        return;
    BeginResize();
    // Never below the column's own minimum: a width set in code must not narrow the columns before it.
    MoveEdge(index, column->GetVXStart() + std::max(width, column->GetMinimumWidth()));
}

} // namespace NKGrid
