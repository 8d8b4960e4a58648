/*
 * Runs each macro dialog modally over the given parent window and turns its outcome into a plain
 * result. The record and count dialogs work on a local variable that is copied to the caller's
 * only after IDOK, so cancelling leaves the caller's data untouched.
 */
#include "host/macros/windows/WindowMacroDialogs.h"

#include "host/macros/windows/ChooseMacroDlg.h"
#include "host/macros/windows/MacroMessageDlg.h"
#include "host/macros/windows/MacroWaitDlg.h"
#include "host/macros/windows/NewMacroDlg.h"
#include "host/macros/windows/RepeatMacroDlg.h"
#include "host/menus/ZAFMenu.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TOpenSaveDialog.h"
#include "platform/owl/WindowHandles.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IZAFCommand.h"

#include <limits>

namespace {
// Indexed by the icon number that ShowMessageBox receives, so the order matters.
const UINT kIconFlags[] = {MB_ICONEXCLAMATION, MB_ICONINFORMATION, MB_ICONSTOP};
} // namespace

int WindowMacroDialogs::RunNewMacroDialog(HWND parent, IMacro *macro)
{
    // The menus as they stand with every registered command, whatever the current context admits.
    COMPtr<ZAFMenu> menu(new ZAFMenu);
    COMPtr<IZAFCommandClass> commands;
    if (SUCCEEDED(GetZAFClassObject(ZafClass::CommandClass, IZAFCommandClass::iid, commands.putVoid())) &&
        commands)
        FillMenu(commands.get(), nullptr, menu.get());
    // The dialog keeps a bare pointer to the menu, so the menu must live until Execute returns. If
    // the command class cannot be had, the menu stays unfilled and the dialog still opens.
    NewMacroDlg dialog(GetWindowPtr(parent), macro, menu.get());
    const int result = dialog.Execute();
    // Any result other than OK or Discard, a failed start included, is reported as Cancel.
    return result == IDOK || result == NewMacroDlg::kDiscard ? result : NewMacroResult::Cancel;
}

bool WindowMacroDialogs::RunMessageDialog(HWND parent, MacroMessageBoxData &data)
{
    // The dialog starts from a default record, not from the values in data.
    MacroMessageBoxData edited;
    MacroMessageDlg dialog(GetWindowPtr(parent), &edited);
    if (dialog.Execute() != IDOK)
        return false;
    data = edited;
    return true;
}

bool WindowMacroDialogs::RunSoundFileDialog(HWND parent, ORX::String &path)
{
    TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST, ORX::String("Wave Files|*.wav||"), {}, {},
                                ORX::String("*.wav"));
    if (TFileOpenDialog(GetWindowPtr(parent), data).Execute() != IDOK || data.FileName.empty())
        return false;
    path = data.FileName;
    return true;
}

bool WindowMacroDialogs::RunRepeatDialog(HWND parent, DWORD &count)
{
    // The dialog edits an int, so larger counts are clamped first: 3000000000 is shown as
    // 2147483647 where int has 32 bits.
    int edited = count > static_cast<DWORD>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                             : static_cast<int>(count);
    RepeatMacroDlg dialog(GetWindowPtr(parent), kMacroRepeatDialog, &edited);
    if (dialog.Execute() != IDOK)
        return false;
    count = static_cast<DWORD>(edited);
    return true;
}

bool WindowMacroDialogs::RunWaitDialog(HWND parent, MacroWaitData &data)
{
    MacroWaitData edited;
    if (RunMacroWaitDlg(GetWindowPtr(parent), &edited, mFormat) != IDOK)
        return false;
    data = edited;
    return true;
}

int WindowMacroDialogs::ChooseMacro(HWND parent, const std::vector<ORX::String> &names)
{
    // Stays -1 if the dialog ends with OK but sets no choice, so the caller sees the same answer
    // as for Cancel.
    int chosen = -1;
    ChooseMacroDlg dialog(GetWindowPtr(parent), names, &chosen);
    return dialog.Execute() == IDOK ? chosen : -1;
}

bool WindowMacroDialogs::ShowMessageBox(HWND parent, const ORX::String &text, const ORX::String &caption,
                                        DWORD icon, bool showCancel)
{
    // Numbers past the table, such as 3, get the exclamation icon.
    const UINT iconFlag = icon < std::size(kIconFlags) ? kIconFlags[icon] : MB_ICONEXCLAMATION;
    // True means the user cancelled. With only an OK button the box does not answer IDCANCEL, so
    // the result is then false.
    return MessageBox(parent, text, caption, iconFlag | (showCancel ? MB_OKCANCEL : MB_OK)) == IDCANCEL;
}
