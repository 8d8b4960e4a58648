#pragma once
// The fixture database's password: one field that shows a dot for each character typed. The password
// reaches the caller on OK only and lives no longer than the upload it is asked for; the dialog keeps
// nothing.

#include "platform/owl/TDialog.h"

#include <string>

namespace PasswordDialogId {
inline constexpr int Password = 100;
} // namespace PasswordDialogId

class PasswordDialog final : public TDialog
{
public:
    PasswordDialog(TWindow *parent, std::string &password, TModule *module = nullptr);

protected:
    void CmOk() override;

private:
    std::string &mPassword;
};

// Asks for the password over the parent; IDOK with it in password, IDCANCEL leaving password alone.
int AskFixtureDatabasePassword(TWindow *parent, std::string &password);
