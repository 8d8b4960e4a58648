#pragma once
// The mimic window's command line: a one-line edit whose typed line goes, on Enter, to the show document
// as its "ExecuteCommand" message (run at once, not kept in the command history); the edit is emptied
// after each line. Leaving the edit sends nothing.

#include "platform/owl/InputForwarding.h"
#include "platform/owl/TEdit.h"
#include "zaf/client/ZAFMessageSender.h"

#include <memory>

class CommandInputWindow final : public TEdit, public ZAFMessageSender
{
public:
    static constexpr int kControlId = 200;
    // The longest line sent; the rest of a longer text is cut.
    static constexpr std::size_t kMaxLine = 1024;

    // A child of the parent at the place given, sending to the show document's handler (held).
    CommandInputWindow(TWindow *parent, IMessageHandler *show, int x, int y, int w, int h);

protected:
    void SetupWindow() override;

private:
    void EvKeyDown(UINT key, UINT repeat, UINT flags);
    void SendLine();

    std::unique_ptr<InputForwarding> mInput;

    DECLARE_RESPONSE_TABLE(CommandInputWindow);
};
