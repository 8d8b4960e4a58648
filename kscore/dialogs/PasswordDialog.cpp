/*
 * Builds the small modal password box and hands what was typed back through the caller's string,
 * which the dialog holds by reference so that nothing has to be fetched from it after Execute
 * returns.
 */
#include "kscore/dialogs/PasswordDialog.h"

// Named apart: the folder's sources are compiled together in unity files.
namespace password_dialog {
const DialogItem kItems[] = {
    {"static", -1, "Password for the fixture database:", 7, 7, 170, 8, SS_LEFT},
    {"edit", PasswordDialogId::Password, "", 7, 19, 170, 12,
     WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD},
    {"button", IDOK, "OK", 73, 40, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 128, 40, 50, 14, WS_TABSTOP},
};
const DialogResource kDialog{
    "Fixture Library To Cloud", 0, 0, 185, 60, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kItems};
} // namespace password_dialog

PasswordDialog::PasswordDialog(TWindow *parent, std::string &password, TModule *module)
    : TDialog(parent, password_dialog::kDialog, module), mPassword(password)
{
}

void PasswordDialog::CmOk()
{
    // Copied before the base class closes the dialog, while the edit control can still be read.
    mPassword = GetDlgItemText(PasswordDialogId::Password).narrow();
    TDialog::CmOk();
}

int AskFixtureDatabasePassword(TWindow *parent, std::string &password)
{
    PasswordDialog dialog(parent, password);
    return dialog.Execute();
}
