/*
 * Recognises the framework's window command ids and runs, enables or describes their commands
 * through the command class. Execute, Enable and HintText first pass the id through
 * IsFrameworkWindowId, which also turns away a null command class, so the code after it uses
 * mCommands unchecked. Execute and Enable then look for a focused text field before they turn to
 * the framework command.
 */
#include "host/frame/FrameCommandRouter.h"

#include "host/frame/CommandEnabler.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TCommandEnabler.h"
#include "platform/owl/TextFieldCommands.h"
#include "zaf/client/ShortcutKey.h"
#include "zaf/interfaces/IZAFCommand.h"

FrameCommandRouter::FrameCommandRouter(IZAFCommandClass *commands) : mCommands(commands)
{
    if (mCommands)
        mCommands->GetCommandIdRange(&mFirst, &mLast);
}

// With a range of 100 to 200, window id 400 is command 100 and passes, 402 fails on its low bits,
// and 804 gives 201, which is out of range.
bool FrameCommandRouter::IsFrameworkWindowId(UINT windowId) const
{
    if (!mCommands || (windowId & 3) != 0)
        return false;
    const DWORD commandId = windowId / 4;
    return commandId >= mFirst && commandId <= mLast;
}

DWORD FrameCommandRouter::messageIdOf(DWORD commandId) const
{
    // Stays 0 if the lookup writes nothing, and 0 is none of the edit commands.
    DWORD messageId = 0;
    mCommands->GetMessageId(commandId, &messageId);
    return messageId;
}

bool FrameCommandRouter::isEditCommand(DWORD messageId)
{
    return messageId == EditCommandMessage::Cut || messageId == EditCommandMessage::Copy ||
           messageId == EditCommandMessage::Paste;
}

HWND FrameCommandRouter::FocusedTextField()
{
    return GetFocusedTextField();
}

namespace {
// Whatever is not Cut or Copy comes out as Paste, so isEditCommand has to be asked first.
TextFieldCommand textFieldCommandOf(DWORD messageId)
{
    if (messageId == EditCommandMessage::Cut)
        return TextFieldCommand::Cut;
    return messageId == EditCommandMessage::Copy ? TextFieldCommand::Copy : TextFieldCommand::Paste;
}
} // namespace

bool FrameCommandRouter::Execute(UINT windowId)
{
    if (!IsFrameworkWindowId(windowId))
        return false;
    const DWORD commandId = mCommands->CommandIdFromWindowId(windowId);
    const DWORD messageId = messageIdOf(commandId);
    if (isEditCommand(messageId))
    {
        if (HWND field = FocusedTextField())
        {
            RunTextFieldCommand(field, textFieldCommandOf(messageId));
            return true;
        }
    }
    // Only S_OK counts as valid; S_FALSE would pass a SUCCEEDED test. The answer is true even for
    // an invalid command, so the caller does not try the id elsewhere.
    if (mCommands->IsValidCommand(commandId) == S_OK)
        mCommands->ExecuteCommand(commandId);
    return true;
}

bool FrameCommandRouter::Enable(TCommandEnabler &enabler)
{
    if (!IsFrameworkWindowId(enabler.GetId()))
        return false;
    const DWORD commandId = mCommands->CommandIdFromWindowId(enabler.GetId());
    // Comes before the validity test, as in Execute, so that an edit item is enabled exactly when
    // the focused field would take it.
    if (isEditCommand(messageIdOf(commandId)) && FocusedTextField())
    {
        enabler.Enable(true);
        return true;
    }
    if (mCommands->IsValidCommand(commandId) != S_OK)
        return false;
    // Starts disabled, without text or check state. A handler that says nothing therefore disables
    // the command and leaves the item's text and check mark alone.
    CommandEnabler answer;
    mCommands->UpdateCommand(commandId, &answer);
    if (!answer.Text().empty())
    {
        COMPtr<IZAFCommand> command;
        DWORD accelerator = 0;
        if (SUCCEEDED(mCommands->GetCommand(commandId, command.put())) && command)
            command->GetAccelerator(&accelerator);
        enabler.SetText(answer.Text() + "\t" + ShortcutKey::FromAccelerator(accelerator).GetText());
    }
    enabler.Enable(answer.Enabled());
    if (answer.Check())
        enabler.SetCheck(static_cast<int>(*answer.Check()));
    return true;
}

ORX::String FrameCommandRouter::HintText(UINT windowId, int hintType) const
{
    ORX::String text;
    if (!IsFrameworkWindowId(windowId))
        return text;
    const DWORD commandId = mCommands->CommandIdFromWindowId(windowId);
    if (hintType == HintType::StatusBar)
        mCommands->GetStatusText(commandId, &text);
    else if (hintType == HintType::ToolTip)
        mCommands->GetToolTipText(commandId, &text);
    return text;
}
