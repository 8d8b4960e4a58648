/*
 * Shows four direction buttons and two number fields, and copies the choices into the caller's
 * RenumberSettings once OK has been accepted. The settings are only borrowed, so they must outlive
 * the dialog. They are written but not read: each opening starts from the same fixed choices, and
 * Cancel leaves the record as it was.
 */
#include "kscore/dialogs/RenumberFixturesDlg.h"

#include "kscore/lib/windows/NumericEdit.h"

namespace {
// WS_GROUP on the first radio button and again on the label after the fourth bounds the group, so
// that checking one direction clears the other three. Each label stands just before its field, so
// its Alt key leads there.
const DialogItem kRenumberItems[] = {
    {"button", RenumberDialogId::LeftToRight, "Re-number &Left to Right", 7, 7, 110, 10,
     WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
    {"button", RenumberDialogId::RightToLeft, "Re-number &Right to Left", 7, 21, 110, 10, BS_AUTORADIOBUTTON},
    {"button", RenumberDialogId::TopToBottom, "Re-number &Top to Bottom", 7, 35, 110, 10, BS_AUTORADIOBUTTON},
    {"button", RenumberDialogId::BottomToTop, "Re-number &Bottom to Top", 7, 49, 110, 10, BS_AUTORADIOBUTTON},
    {"static", -1, "&Starting Value:", 125, 9, 55, 8, SS_LEFT | WS_GROUP},
    {"edit", RenumberDialogId::Start, "", 185, 7, 55, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "&Increment:", 125, 27, 55, 8, SS_LEFT},
    {"edit", RenumberDialogId::Step, "", 185, 25, 55, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", IDOK, "OK", 136, 62, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 191, 62, 50, 14, WS_TABSTOP},
};
const DialogResource kRenumberDialog{
    "Re-number Fixtures", 0, 0, 248, 82, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8,
    kRenumberItems};
} // namespace

RenumberFixturesDlg::RenumberFixturesDlg(TWindow *parent, RenumberSettings *settings, TModule *module)
    : TDialog(parent, kRenumberDialog, module), mSettings(settings),
      mStart(new IntEdit(this, RenumberDialogId::Start, 1, kMaxNumber)),
      mStep(new IntEdit(this, RenumberDialogId::Step, 1, kMaxNumber))
{
}

void RenumberFixturesDlg::SetupWindow()
{
    TDialog::SetupWindow();
    CheckDlgButton(RenumberDialogId::LeftToRight, BST_CHECKED);
    mStart->SetValue(1);
    mStep->SetValue(1);
}

void RenumberFixturesDlg::CmOk()
{
    TDialog::CmOk();
    // The settings stay untouched unless the base class has accepted OK.
    if (GetModalResult() != IDOK)
        return;
    // The order here makes the stored value: TopToBottom is at index 2 and is stored as 3. The
    // control ids don't run in this order, so they can't serve instead.
    const int buttons[] = {RenumberDialogId::LeftToRight, RenumberDialogId::RightToLeft,
                           RenumberDialogId::TopToBottom, RenumberDialogId::BottomToTop};
    for (std::uint32_t n = 0; n < 4; ++n)
        if (IsDlgButtonChecked(buttons[n]) == BST_CHECKED)
            mSettings->direction = n + 1;
    mSettings->firstNumber = static_cast<std::uint32_t>(mStart->GetValue());
    mSettings->step = static_cast<std::uint32_t>(mStep->GetValue());
}

bool RunRenumberFixturesDlg(TWindow *parent, RenumberSettings *settings, TModule *module)
{
    RenumberFixturesDlg dialog(parent, settings, module);
    return dialog.Execute() == IDOK;
}
