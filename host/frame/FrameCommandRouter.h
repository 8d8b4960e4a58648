#pragma once
// How the main frame tells framework commands from its own window commands and hands them to the
// command class. A menu item or accelerator of a framework command carries the window command id,
// command id × 4: an id belongs to the framework when its two low bits are 0 and id ÷ 4 lies in the
// command class's range. Cut, Copy and Paste go to the text field that has the keyboard focus, if
// any, instead of their framework handlers.

#include "platform/OrxString.h"
#include "platform/Types.h"

class TCommandEnabler;
struct IZAFCommandClass;

// Message ids of the standard Edit commands that a focused text field takes over.
namespace EditCommandMessage {
inline constexpr DWORD Cut = 0x800E0002;
inline constexpr DWORD Copy = 0x800E0003;
inline constexpr DWORD Paste = 0x800E0004;
} // namespace EditCommandMessage

// What GetHintText is asked for.
namespace HintType {
inline constexpr int StatusBar = 1;
inline constexpr int ToolTip = 2;
} // namespace HintType

class FrameCommandRouter
{
public:
    // The range is asked of the command class once; without a command class no id is the framework's.
    explicit FrameCommandRouter(IZAFCommandClass *commands);

    bool IsFrameworkWindowId(UINT windowId) const;

    // Runs the framework command of the window id (or the focused text field's edit operation); false
    // when the id is not the framework's. A command that no longer exists does nothing.
    bool Execute(UINT windowId);
    // Fills the enabler from the command's handler: enabled as the handler says, and the handler's text
    // followed by a tab and the command's key text when it gave one. False when the id is not the
    // framework's or its command no longer exists: the caller's own enabling applies.
    bool Enable(TCommandEnabler &enabler);
    // The command's status-bar or tool-tip text; empty for other ids and other hint types.
    ORX::String HintText(UINT windowId, int hintType) const;

    // The text field with the keyboard focus that takes Cut, Copy and Paste, or null.
    static HWND FocusedTextField();

private:
    DWORD messageIdOf(DWORD commandId) const;
    static bool isEditCommand(DWORD messageId);

    IZAFCommandClass *mCommands;
    DWORD mFirst = 0;
    DWORD mLast = 0;
};
