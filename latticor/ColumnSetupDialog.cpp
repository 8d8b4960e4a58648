/*
 * Fills a check list with one row per grid column in display order and, on OK, turns each row's
 * tick back into the column's hidden state. Rows carry no column id: row 2 of the list stands for
 * display index 2 both when filling and when storing.
 */
#include "latticor/ColumnSetupDialog.h"

#include "latticor/GridColumn.h"
#include "latticor/Latticor.h"
#include "platform/owl/TCheckList.h"

namespace NKGrid {

namespace {

// Dialog units, font "MS Shell Dlg" 8 points.
const DialogItem kColumnSetupItems[] = {
    {"button", IDOK, "OK", 77, 149, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 129, 149, 50, 14, WS_TABSTOP},
    {"listbox", ColumnSetupDialog::kColumnListId, "", 7, 7, 172, 135,
     LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
};
const DialogResource kColumnSetupDialog{
    "Columns", 0, 0, 186, 170, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kColumnSetupItems};

} // namespace

ColumnSetupDialog::ColumnSetupDialog(Latticor *grid)
    : TDialog(grid, kColumnSetupDialog), mGrid(grid), mList(new TCheckList(this, kColumnListId))
{
}

void ColumnSetupDialog::SetupWindow()
{
    // The base setup comes first because it creates the child controls, and the list needs its
    // window before items go in.
    TDialog::SetupWindow();
    for (int index = 0; index < mGrid->GetNumberOfColumns(); ++index)
    {
        const GridColumn *column = mGrid->GetColumn(mGrid->GetColumnIdFromIndex(index));
        mList->AddItem(column->GetTitle(), !column->IsHidden());
    }
}

void ColumnSetupDialog::CmOk()
{
    // The smaller count keeps the index valid in both the grid and the list.
    const int count = std::min(mGrid->GetNumberOfColumns(), mList->GetCount());
    for (int index = 0; index < count; ++index)
        mGrid->HideColumn(mGrid->GetColumnIdFromIndex(index), !mList->GetCheck(index));
    TDialog::CmOk();
}

} // namespace NKGrid
