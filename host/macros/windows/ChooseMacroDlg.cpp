/*
 * Puts the names into a list box in the order given, so a row's index is also the index in the
 * caller's names. The OK button and a double click both end in CmOk, the one place that writes the
 * caller's int; after Cancel it still holds what the caller put there.
 */
#include "host/macros/windows/ChooseMacroDlg.h"

#include "platform/owl/TListBox.h"

namespace {
// Adding LBS_SORT to the list would break the match between row and index.
const DialogItem kChooseItems[] = {
    {"listbox", ChooseMacroDlgId::List, "", 7, 7, 150, 80, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY},
    {"button", IDOK, "OK", 165, 7, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 165, 24, 50, 14, WS_TABSTOP},
};
const DialogResource kChooseDialog{
    "Macro View", 0, 0, 222, 94, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kChooseItems};
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(ChooseMacroDlg, TDialog)
    EV_LBN_DBLCLK(ChooseMacroDlgId::List, CmOk),
END_RESPONSE_TABLE;
// clang-format on

ChooseMacroDlg::ChooseMacroDlg(TWindow *parent, std::vector<ORX::String> names, int *chosen, TModule *module)
    : TDialog(parent, kChooseDialog, module), mNames(std::move(names)), mChosen(chosen),
      mList(new TListBox(this, ChooseMacroDlgId::List))
{
}

void ChooseMacroDlg::SetupWindow()
{
    TDialog::SetupWindow();
    for (const ORX::String &name : mNames)
        mList->AddString(name);
    if (!mNames.empty())
        mList->SetSelIndex(0);
    GotoDlgItem(ChooseMacroDlgId::List);
}

void ChooseMacroDlg::CmOk()
{
    *mChosen = mList->GetSelIndex();
    TDialog::CmOk();
}
