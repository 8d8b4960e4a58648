/*
 * Shows a modal dialog with two number fields and writes them to the caller's variables only once
 * OK has been accepted. SetupWindow fills the fields from those variables and CmOk reads them
 * back.
 */
#include "kscore/plan/SetupGridDialog.h"

#include "kscore/lib/windows/NumericEdit.h"

namespace {
const DialogItem kSetupGridItems[] = {
    {"static", -1, "Grid spacing:", 7, 9, 60, 10, SS_LEFT},
    {"edit", SetupGridId::SpacingX, "", 70, 7, 50, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "m", 124, 9, 10, 10, SS_LEFT},
    {"static", -1, "Snap spacing:", 7, 25, 60, 10, SS_LEFT},
    {"edit", SetupGridId::SpacingY, "", 70, 23, 50, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "m", 124, 25, 10, 10, SS_LEFT},
    {"button", IDOK, "OK", 30, 44, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 84, 44, 50, 14, WS_TABSTOP},
};
const DialogResource kSetupGridDialog{
    "Grid Setup",   0, 0, 141, 65, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 8,
    kSetupGridItems};
} // namespace

// Both spacings are held by reference, so the caller's variables must outlive the dialog. The x
// value belongs to the grid spacing field, the y value to the snap spacing field.
SetupGridDialog::SetupGridDialog(TWindow *parent, double &x, double &y, TModule *module)
    : TDialog(parent, kSetupGridDialog, module), mX(x), mY(y),
      mEditX(new DoubleEdit(this, SetupGridId::SpacingX, kMinSpacing, kMaxSpacing)),
      mEditY(new DoubleEdit(this, SetupGridId::SpacingY, kMinSpacing, kMaxSpacing))
{
}

void SetupGridDialog::SetupWindow()
{
    // The base call comes first, as the edit controls need their windows before values can be put
    // in them.
    TDialog::SetupWindow();
    mEditX->SetValue(mX);
    mEditY->SetValue(mY);
}

void SetupGridDialog::CmOk()
{
    // Read before the dialog ends, while the fields still hold what was typed.
    const double x = mEditX->GetValue();
    const double y = mEditY->GetValue();
    TDialog::CmOk();
    // The base class may refuse to close; then the caller's values stay untouched.
    if (!IsModalEnded() || GetModalResult() != IDOK)
        return;
    mX = x;
    mY = y;
}

int SetupGridDlg(TWindow *parent, double &x, double &y, TModule *module)
{
    SetupGridDialog dialog(parent, x, y, module);
    return dialog.Execute();
}
