/*
 * A subclassed edit that turns Enter into a message to the handler given at construction and
 * leaves other keys to the edit's own processing.
 */
#include "kscore/windows/CommandInputWindow.h"

#include "kscore/document/KestraneDocumentIds.h"
#include "platform/owl/VirtualKeys.h"

// clang-format off
DEFINE_RESPONSE_TABLE1(CommandInputWindow, TEdit)
    EV_WM_KEYDOWN,
END_RESPONSE_TABLE;
// clang-format on

CommandInputWindow::CommandInputWindow(TWindow *parent, IMessageHandler *show, int x, int y, int w, int h)
    : TEdit(parent, kControlId, ORX::String(), x, y, w, h), ZAFMessageSender(show, true)
{
}

void CommandInputWindow::SetupWindow()
{
    TEdit::SetupWindow();
    mInput = std::make_unique<InputForwarding>(*this);
}

void CommandInputWindow::EvKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_RETURN)
        SendLine();
    else
        DefaultProcessing();
}

void CommandInputWindow::SendLine()
{
    // The line travels as field 0 of a text record; the edit is emptied whatever becomes of the
    // message.
    BinStruct record(ShowRecordType::kText);
    record.SetString(0, GetText().Left(kMaxLine));
    SendData(Target(), ShowMessage::ExecuteCommand, record, 0);
    SetText(ORX::String());
}
