/*
 * Keeps one bit per row and an anchor row, and applies clicks and changes of the row list to both.
 * The bits reach only as far as they were needed, so a row past their end counts as unselected. A
 * click is split between Press and Release: Press leaves a selected row alone, and Release makes
 * the postponed change. InsertRow, RemoveRow, Move and Limit keep the selection in step with the
 * rows.
 */
#include "latticor/RowSelection.h"

#include <algorithm>

namespace NKGrid {

bool RowSelection::IsSelected(int row) const
{
    return row >= 0 && row < static_cast<int>(mBits.size()) && mBits[row];
}

void RowSelection::set(int row, bool on)
{
    if (row < 0)
        return;
    if (row >= static_cast<int>(mBits.size()))
    {
        if (!on)
            return;
        mBits.resize(row + 1, false);
    }
    mBits[row] = on;
}

void RowSelection::SelectRow(int row, bool clearOthers)
{
    if (clearOthers)
        Clear();
    set(row, true);
    // After Clear the anchor is -1, so the row becomes the anchor; otherwise selecting row 2 with
    // the anchor at 5 leaves it at 5.
    if (row >= mAnchor)
        mAnchor = row;
}

void RowSelection::Clear()
{
    mBits.clear();
    mAnchor = -1;
}

void RowSelection::SelectAll(int rowCount)
{
    if (!mMulti || rowCount <= 0)
        return;
    mBits.assign(rowCount, true);
}

bool RowSelection::Press(int row, int rowCount, bool ctrl, bool shift)
{
    if (row < 0 || row >= rowCount)
    {
        Clear();
        return false;
    }
    const bool wasSelected = IsSelected(row);
    // A press on a selected row keeps the selection, so that the rows can be dragged; the release of a
    // left press that did not drag makes the row the selection then.
    if (!ctrl && !shift && !wasSelected)
    {
        mBits.clear();
        set(row, true);
        mAnchor = row;
    }
    if (ctrl && mMulti && !wasSelected)
    {
        const int first = First();
        const int last = Last();
        // With rows 3 to 5 selected, only row 2 or row 6 may join.
        if (mContinuousOnly && first != -1 && row != first - 1 && row != last + 1)
            return false;
        set(row, true);
        mAnchor = row;
    }
    if (shift && mAnchor != -1)
    {
        const int from = std::min(row, mAnchor);
        const int to = std::max(row, mAnchor);
        // The bits end at the band's last row, so filling to the end is enough: anchor 6 and a
        // press on 3 select 3 to 6 and drop all others. The anchor stays for the next Shift press.
        mBits.assign(to + 1, false);
        std::fill(mBits.begin() + from, mBits.end(), true);
    }
    return true;
}

bool RowSelection::Release(int row, bool wasSelectedBeforePress, bool ctrl, bool shift)
{
    if (!wasSelectedBeforePress || shift)
        return false;
    if (!ctrl)
    {
        mBits.clear();
        set(row, true);
        mAnchor = row;
    }
    else
    {
        set(row, false);
        mAnchor = -1;
    }
    return true;
}

void RowSelection::InsertRow(int row)
{
    if (row < 0)
        return;
    if (row < static_cast<int>(mBits.size()))
        mBits.insert(mBits.begin() + row, false);
    if (mAnchor >= row)
        ++mAnchor;
}

bool RowSelection::RemoveRow(int row, int rowCount)
{
    if (row < 0)
        return false;
    const bool selected = IsSelected(row);
    if (row < static_cast<int>(mBits.size()))
        mBits.erase(mBits.begin() + row);
    // The erase moved the following row into this place, so it takes over the selection. rowCount
    // is the count after the removal: removing selected row 4 of 5 passes 4, and nothing is
    // selected in its place.
    if (selected && row < rowCount)
        set(row, true);
    if (mAnchor == row && !IsSelected(row))
        mAnchor = First();
    else if (mAnchor > row)
        --mAnchor;
    return selected;
}

void RowSelection::Move(const std::vector<int> &rowOfOld)
{
    const auto movedTo = [&rowOfOld](int row) {
        return row >= 0 && row < static_cast<int>(rowOfOld.size()) ? rowOfOld[row] : -1;
    };
    std::vector<bool> old;
    // The old bits are set aside first, so rows already moved are not read again as old ones. With
    // rowOfOld {2, 0, -1}, selected rows 1 and 2 become row 0 alone, since set ignores -1.
    old.swap(mBits);
    for (int row = 0; row < static_cast<int>(old.size()); ++row)
        if (old[row])
            set(movedTo(row), true);
    if (mAnchor >= 0)
    {
        const int anchor = movedTo(mAnchor);
        mAnchor = anchor >= 0 ? anchor : First();
    }
}

void RowSelection::Limit(int rowCount)
{
    // The bits are cut before the anchor is checked, so that First finds only rows that remain.
    if (static_cast<int>(mBits.size()) > std::max(rowCount, 0))
        mBits.resize(std::max(rowCount, 0));
    if (mAnchor >= rowCount)
        mAnchor = First();
}

std::vector<int> RowSelection::GetSelectedRows(int rowCount) const
{
    std::vector<int> rows;
    const int end = std::min(rowCount, static_cast<int>(mBits.size()));
    for (int row = 0; row < end; ++row)
        if (mBits[row])
            rows.push_back(row);
    return rows;
}

int RowSelection::First() const
{
    const auto it = std::find(mBits.begin(), mBits.end(), true);
    return it == mBits.end() ? -1 : static_cast<int>(it - mBits.begin());
}

int RowSelection::Last() const
{
    for (int row = static_cast<int>(mBits.size()) - 1; row >= 0; --row)
        if (mBits[row])
            return row;
    return -1;
}

bool RowSelection::IsContiguous() const
{
    const int first = First();
    // An empty selection does not count as contiguous.
    if (first == -1)
        return false;
    const int last = Last();
    return std::all_of(mBits.begin() + first, mBits.begin() + last + 1, [](bool b) { return b; });
}

} // namespace NKGrid
