#pragma once
// The macro menu's dialogs on the window layer: the new-macro dialog over the menu tree of every
// registered command, the message, sound-file, repeat and wait dialogs, the choice of the macro to view,
// and the message box of a played message-box step.

#include "host/macros/MacroSystemDialogs.h"

class WindowMacroDialogs final : public IMacroSystemDialogs
{
public:
    // The format gives the wait dialog its AM and PM designators.
    explicit WindowMacroDialogs(MacroTimeFormat format = UserTimeFormat()) : mFormat(std::move(format)) {}

    int RunNewMacroDialog(HWND parent, IMacro *macro) override;
    bool RunMessageDialog(HWND parent, MacroMessageBoxData &data) override;
    bool RunSoundFileDialog(HWND parent, ORX::String &path) override;
    bool RunRepeatDialog(HWND parent, DWORD &count) override;
    bool RunWaitDialog(HWND parent, MacroWaitData &data) override;
    int ChooseMacro(HWND parent, const std::vector<ORX::String> &names) override;
    bool ShowMessageBox(HWND parent, const ORX::String &text, const ORX::String &caption, DWORD icon,
                        bool showCancel) override;

private:
    MacroTimeFormat mFormat;
};
