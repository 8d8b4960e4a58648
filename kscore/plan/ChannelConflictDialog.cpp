/*
 * Describes the conflict question as a static dialog table, runs it modally and turns the checked
 * radio button into an answer code. The control ids tie the table's buttons to the objects made in
 * the constructor.
 */
#include "kscore/plan/ChannelConflictDialog.h"

#include "platform/owl/TButton.h"

namespace {
// WS_GROUP on the first radio button and on OK encloses the two radio buttons in one group, so
// checking one clears the other.
const DialogItem kConflictItems[] = {
    {"static", -1, "This channel is already in use, would you like to:", 7, 7, 180, 10, SS_LEFT},
    {"button", ChannelConflictId::NextFree, "Use the next free channel", 14, 22, 160, 10,
     BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {"button", ChannelConflictId::AfterLast, "Add after last used channel ", 14, 35, 160, 10,
     BS_AUTORADIOBUTTON},
    {"button", IDOK, "OK", 80, 54, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP},
    {"button", IDCANCEL, "Cancel", 134, 54, 50, 14, WS_TABSTOP},
};
const DialogResource kConflictDialog{
    "Kestrane", 0, 0, 192, 75, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kConflictItems};
} // namespace

ChannelConflictDialog::ChannelConflictDialog(TWindow *parent, TModule *module)
    : TDialog(parent, kConflictDialog, module),
      mNextFree(new TRadioButton(this, ChannelConflictId::NextFree)),
      mAfterLast(new TRadioButton(this, ChannelConflictId::AfterLast))
{
}

void ChannelConflictDialog::SetupWindow()
{
    // The base setup goes first, since Check needs the button's control to exist.
    TDialog::SetupWindow();
    mNextFree->Check();
}

void ChannelConflictDialog::CmOk()
{
    // Read while the controls still exist, before the base call ends the dialog.
    mResult = mNextFree->GetCheck() == BST_CHECKED ? kConflictNextFree : kConflictAfterLast;
    TDialog::CmOk();
}

int RunChannelConflictDialog(TWindow *parent)
{
    ChannelConflictDialog dialog(parent);
    return dialog.Execute() == IDOK ? dialog.Result() : kConflictCancelled;
}
