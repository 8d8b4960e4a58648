#pragma once

#include "latticor/LatticorExport.h"

#include <vector>

namespace NKGrid {

// The selected rows of a grid and their anchor, with the click rules of the row labels: a plain click
// selects one row, Ctrl adds a row, Shift selects the band to the anchor. Rows are zero-based.
class LATTICOR_EXPORT RowSelection
{
public:
    bool IsSelected(int row) const;
    // Sets the row's bit; with clearOthers the selection starts afresh. The anchor follows a row at or
    // past it.
    void SelectRow(int row, bool clearOthers);
    void Clear();
    // Every row below the count, only while several rows may be selected.
    void SelectAll(int rowCount);

    void SetMultiRowSelect(bool multi) { mMulti = multi; }
    bool GetMultiRowSelect() const { return mMulti; }
    void SetAllowContinuousSelectOnly(bool only) { mContinuousOnly = only; }
    int GetAnchor() const { return mAnchor; }

    // A press of either button on a row; true when the selection changed in a way the grid reports. A row
    // at or past the count only clears the selection, unreported. A plain press on a selected row keeps
    // the selection (for a drag, or the menu of a right click).
    bool Press(int row, int rowCount, bool ctrl, bool shift);
    // The release of a press that did not drag. A press on a row that was already selected keeps a
    // multiple selection for a drag; its release without Shift makes the change the press left out.
    bool Release(int row, bool wasSelectedBeforePress, bool ctrl, bool shift);

    // A row was put in before the row (or at the end): the selected rows after it move down with their
    // items.
    void InsertRow(int row);
    // The row went, leaving that many rows: the selected rows after it move up with their items. A selected
    // row's place passes to the item after it (nothing when it was the last row), as the row's line does on
    // the screen; true then, the selection having changed. The anchor, when it was the row and the row's
    // place is not selected now, passes to the first row still selected (none without one).
    bool RemoveRow(int row, int rowCount);

    // The rows were read anew and the item of row r stands now in rowOfOld[r] (-1: gone, as is a row past
    // the list): the selection and its anchor go with their items; the anchor, when its item is gone, passes
    // to the first row still selected (none without one).
    void Move(const std::vector<int> &rowOfOld);

    // Only rows below the count stay selected; the anchor, when past them, passes to the first row still
    // selected.
    void Limit(int rowCount);

    // Selected rows below the count, ascending.
    std::vector<int> GetSelectedRows(int rowCount) const;
    bool IsContiguous() const;
    // First and last selected row, -1 when none.
    int First() const;
    int Last() const;

private:
    void set(int row, bool on);

    std::vector<bool> mBits;
    int mAnchor = -1;
    bool mMulti = true;
    bool mContinuousOnly = false;
};

} // namespace NKGrid
