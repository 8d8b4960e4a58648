/*
 * Edits one number through the caller's pointer: SetupWindow shows it and CmOk overwrites it. The
 * pointer must stay valid while the dialog runs.
 */
#include "host/macros/windows/RepeatMacroDlg.h"

#include <cstdlib>
#include <string>

namespace {
const DialogItem kRepeatItems[] = {
    {"static", -1, "Repeat Count", 7, 9, 50, 8, SS_LEFT},
    {"edit", RepeatMacroDlgId::Count, "", 60, 7, 50, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER},
    {"button", IDOK, "OK", 7, 28, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 60, 28, 50, 14, WS_TABSTOP},
};
} // namespace

// A namespace-scope const is normally local to its source file; the extern declaration in the
// header makes this one visible to others.
const DialogResource kMacroRepeatDialog{
    "Repeat", 0, 0, 117, 49, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kRepeatItems};

RepeatMacroDlg::RepeatMacroDlg(TWindow *parent, const DialogResource &resource, int *count, TModule *module)
    : TDialog(parent, resource, module), mCount(count)
{
}

void RepeatMacroDlg::SetupWindow()
{
    TDialog::SetupWindow();
    // Nine typed digits reach at most 999999999, which fits a 32-bit int, so atoi cannot overflow
    // on them.
    SendDlgItemMessage(RepeatMacroDlgId::Count, EM_LIMITTEXT, kCountLimit);
    SetDlgItemText(RepeatMacroDlgId::Count, ORX::String(std::to_string(*mCount)));
}

void RepeatMacroDlg::CmOk()
{
    *mCount = std::atoi(GetDlgItemText(RepeatMacroDlgId::Count).narrow().c_str());
    TDialog::CmOk();
}
