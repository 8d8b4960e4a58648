#pragma once
// The dialogs and the message box of the macro menu, which the window layer supplies: the new-macro
// dialog at the end of a recording, the step dialogs (message, sound file, repeat, wait), the choice of
// the macro to view and the message box of a played message-box step.

#include "host/macros/MacroWaitClock.h"
#include "platform/OrxString.h"
#include "zaf/interfaces/IMacro.h"

#include <vector>

// Results of the new-macro dialog.
namespace NewMacroResult {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Discard = 3;
} // namespace NewMacroResult

// Icons of a message-box step, by index.
namespace MacroMessageIcon {
inline constexpr DWORD Exclamation = 0;
inline constexpr DWORD Information = 1;
inline constexpr DWORD Stop = 2;
} // namespace MacroMessageIcon

// The data of a message-box step.
struct MacroMessageBoxData
{
    ORX::String text;
    DWORD icon = MacroMessageIcon::Exclamation;
    DWORD showCancel = 0;
};

// Every dialog runs modally over the parent window; true answers OK.
class IMacroSystemDialogs
{
public:
    virtual ~IMacroSystemDialogs() = default;
    // Names the recorded macro and places it in the menu: NewMacroResult.
    virtual int RunNewMacroDialog(HWND parent, IMacro *macro) = 0;
    virtual bool RunMessageDialog(HWND parent, MacroMessageBoxData &data) = 0;
    // A file-open dialog for wave files ("*.wav").
    virtual bool RunSoundFileDialog(HWND parent, ORX::String &path) = 0;
    virtual bool RunRepeatDialog(HWND parent, DWORD &count) = 0;
    virtual bool RunWaitDialog(HWND parent, MacroWaitData &data) = 0;
    // Which of the macros, named by their menu paths, to view: its index, or -1 when none was chosen.
    virtual int ChooseMacro(HWND parent, const std::vector<ORX::String> &names) = 0;
    // A message box with the text, the caption and the icon, with OK, or OK and Cancel; true when
    // the user answered Cancel.
    virtual bool ShowMessageBox(HWND parent, const ORX::String &text, const ORX::String &caption, DWORD icon,
                                bool showCancel) = 0;
};
