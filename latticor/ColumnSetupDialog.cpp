#include "latticor/ColumnSetupDialog.h"

#include "latticor/GridColumn.h"
#include "latticor/Latticor.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TListBox.h"

#include <charconv>
#include <string>

namespace NKGrid {

namespace {

constexpr int kWidthDigits = 4;

// Dialog units, font "MS Shell Dlg" 8 points.
const DialogItem kColumnSetupItems[] = {
    {"button", IDOK, "OK", 77, 149, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 129, 149, 50, 14, WS_TABSTOP},
    {"listbox", ColumnSetupDialog::kColumnListId, "", 7, 7, 120, 135,
     LBS_NOTIFY | LBS_MULTIPLESEL | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {"button", ColumnSetupDialog::kMoveUpId, "Move &Up", 132, 7, 47, 14, WS_TABSTOP},
    {"button", ColumnSetupDialog::kMoveDownId, "Move &Down", 132, 25, 47, 14, WS_TABSTOP},
    {"static", -1, "&Width:", 132, 47, 47, 8, SS_LEFT},
    {"edit", ColumnSetupDialog::kWidthId, "", 132, 57, 47, 14,
     ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
};
const DialogResource kColumnSetupDialog{
    "Columns", 0, 0, 186, 170, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kColumnSetupItems};

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(ColumnSetupDialog, TDialog)
    EV_BN_CLICKED(kMoveUpId, CmMoveUp),
    EV_BN_CLICKED(kMoveDownId, CmMoveDown),
    EV_LBN_SELCHANGE(kColumnListId, ColumnChanged),
    EV_EN_CHANGE(kWidthId, WidthChanged),
END_RESPONSE_TABLE;
// clang-format on

ColumnSetupDialog::ColumnSetupDialog(Latticor *grid)
    : TDialog(grid, kColumnSetupDialog), mGrid(grid), mList(new TListBox(this, kColumnListId)),
      mWidth(new TEdit(this, kWidthId))
{
}

void ColumnSetupDialog::SetupWindow()
{
    TDialog::SetupWindow();
    mWidth->LimitText(kWidthDigits);
    for (int index = 0; index < mGrid->GetNumberOfColumns(); ++index)
    {
        const GridColumn *column = mGrid->GetColumn(mGrid->GetColumnIdFromIndex(index));
        mEntries.push_back({column->GetId(), column->GetWidth()});
        mList->AddString(column->GetTitle());
        mList->SetSel(index, !column->IsHidden());
    }
    showWidth();
}

void ColumnSetupDialog::showWidth()
{
    const int current = mList->GetCaretIndex();
    mShowingWidth = true;
    mWidth->SetText(current >= 0 && current < static_cast<int>(mEntries.size())
                        ? std::to_string(mEntries[current].width).c_str()
                        : "");
    mShowingWidth = false;
}

void ColumnSetupDialog::WidthChanged()
{
    const int current = mList->GetCaretIndex();
    if (mShowingWidth || current < 0 || current >= static_cast<int>(mEntries.size()))
        return;
    const std::string text = mWidth->GetText().narrow();
    int width = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
    // A field being typed into may hold no number yet: the column keeps its width until it does.
    if (error == std::errc() && end == text.data() + text.size())
        mEntries[current].width = width;
}

void ColumnSetupDialog::moveCurrent(int step)
{
    const int from = mList->GetCaretIndex();
    const int to = from + step;
    if (from < 0 || to < 0 || to >= mList->GetCount() || to >= static_cast<int>(mEntries.size()))
        return;
    const ORX::String title = mList->GetString(from);
    const bool shown = mList->GetSel(from);
    mList->DeleteString(from);
    mList->InsertString(title, to);
    mList->SetSel(to, shown);
    mList->SetCaretIndex(to);
    std::swap(mEntries[from], mEntries[to]);
    showWidth();
}

void ColumnSetupDialog::CmOk()
{
    const int count = std::min(static_cast<int>(mEntries.size()), mList->GetCount());
    for (int index = 0; index < count; ++index)
        mGrid->MoveColumn(mEntries[index].id, index);
    for (int index = 0; index < count; ++index)
    {
        const Entry &entry = mEntries[index];
        mGrid->HideColumn(entry.id, !mList->GetSel(index));
        const GridColumn *column = mGrid->GetColumn(entry.id);
        if (column && column->GetWidth() != entry.width)
            mGrid->SetColumnWidth(entry.id, entry.width);
    }
    TDialog::CmOk();
}

} // namespace NKGrid
