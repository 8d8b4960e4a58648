// The main frame's command routing against the real command class: which window ids are framework
// commands, running a command's handler, the item text and enabling that a handler gives, and Cut,
// Copy and Paste going to a focused text field.

#include "host/frame/FrameCommandRouter.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TCommandEnabler.h"
#include "platform/owl/WindowHandles.h"
#include "tests/host/app/AppTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IZAFCommand.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include <functional>

namespace {
constexpr DWORD kSaveMessage = 0x70300009;

// Keeps the executed message ids in order and passes the enabler on to whatever function the test
// has set. With no function set, an update still succeeds but leaves the enabler untouched.
class RecordingHandler final : public ComObject<IZAFCommandHandler>
{
public:
    HRESULT ExecuteCommand(DWORD messageId) override
    {
        executed.push_back(messageId);
        return S_OK;
    }
    HRESULT UpdateCommand(DWORD, IZAFCommandEnabler *enabler) override
    {
        if (update)
            update(enabler);
        return S_OK;
    }

    std::vector<DWORD> executed;
    std::function<void(IZAFCommandEnabler *)> update;
};

// Runs while the fixture is being constructed, before SetUp. Without a framework it gives null
// here, and the assertion in SetUp then ends the test before its body uses the router.
IZAFCommandClass *Commands()
{
    return EnsureRealFramework() ? GetZAFCommandClass() : nullptr;
}

class FrameCommandRouterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(EnsureRealFramework()); }

    // A command of the handler with the message id and accelerator; its window command id.
    UINT MakeCommand(DWORD messageId, DWORD accelerator = 0)
    {
        COMPtr<IZAFCommand> command;
        EXPECT_EQ(GetZAFCommandClass()->CreateCommand(messageId, u"Test|Item", accelerator, nullptr, nullptr,
                                                      nullptr, nullptr, u"The status text", handler.get(),
                                                      command.put()),
                  S_OK);
        DWORD commandId = 0;
        command->GetCommandId(&commandId);
        // The fixture's reference keeps the command alive after this method returns; clearing the
        // vector is how a test makes its commands go away.
        commands.push_back(command);
        // Window ids are command ids times four, so command 1000 has the window id 4000.
        return commandId * 4;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    TApplication application{"frametests"};
    COMPtr<RecordingHandler> handler{new RecordingHandler};
    std::vector<COMPtr<IZAFCommand>> commands;
    FrameCommandRouter router{Commands()};
};

TEST_F(FrameCommandRouterTest, OnlyMultiplesOfFourInTheCommandRangeAreFrameworkCommands)
{
    DWORD first = 0;
    DWORD last = 0;
    GetZAFCommandClass()->GetCommandIdRange(&first, &last);
    ASSERT_EQ(first, 1000u);
    struct Case
    {
        UINT windowId;
        bool framework;
    };
    // 4000 is the first command, 1000, times four, and 3996 is one command below the range. 4002
    // and last * 4 + 1 lie inside it but are no multiples of four, and last * 4 + 4 is the first
    // multiple past its end. 24337 leaves a remainder of 1, so it is refused wherever the range
    // ends.
    const Case cases[] = {{4000, true},          {4002, false},         {3996, false}, {last * 4, true},
                          {last * 4 + 4, false}, {last * 4 + 1, false}, {24337, false}};
    for (const Case &c : cases)
        EXPECT_EQ(router.IsFrameworkWindowId(c.windowId), c.framework) << c.windowId;
}

TEST_F(FrameCommandRouterTest, AMenuCommandRunsItsHandlerWithItsMessageId)
{
    const UINT windowId = MakeCommand(kSaveMessage);
    EXPECT_TRUE(router.Execute(windowId));
    EXPECT_EQ(handler->executed, std::vector<DWORD>{kSaveMessage});
    // Two past a multiple of four is no framework id, so the router reports it as not handled and
    // the handler's list must not grow.
    EXPECT_FALSE(router.Execute(windowId + 2));
    EXPECT_EQ(handler->executed.size(), 1u);
}

TEST_F(FrameCommandRouterTest, ACommandThatIsGoneDoesNothingAndLeavesEnablingToTheFrame)
{
    const UINT windowId = MakeCommand(kSaveMessage);
    commands.clear();
    // The id is still a framework id, so the router reports it as handled although no handler
    // runs. Enable answers false for the same id, which leaves the item's state to the caller.
    EXPECT_TRUE(router.Execute(windowId));
    EXPECT_TRUE(handler->executed.empty());
    TCommandStatus status(windowId);
    EXPECT_FALSE(router.Enable(status));
}

TEST_F(FrameCommandRouterTest, TheHandlersTextIsShownWithTheCommandsKeys)
{
    // The key is in the upper word and the modifier in the lower one: 'S' with 1 reads as Ctrl+S
    // in the item text.
    const UINT windowId = MakeCommand(kSaveMessage, 'S' << 16 | 1);
    handler->update = [](IZAFCommandEnabler *enabler) {
        enabler->SetText(u"Save");
        enabler->Enable(1);
    };
    TCommandStatus status(windowId);
    ASSERT_TRUE(router.Enable(status));
    EXPECT_TRUE(status.IsEnabled());
    ASSERT_TRUE(status.HasText());
    // The handler gave only "Save"; the tab and the key text are added from the command's
    // accelerator.
    EXPECT_EQ(status.GetText(), "Save\tCtrl+S");
}

TEST_F(FrameCommandRouterTest, AHandlerThatOnlyChecksLeavesTheItemDisabledAndItsTextAndGivesItsCheck)
{
    const UINT windowId = MakeCommand(kSaveMessage);
    struct Case
    {
        DWORD state;
        int expected;
    };
    const Case cases[] = {
        {1, TCommandEnabler::Checked}, {2, TCommandEnabler::Indeterminate}, {0, TCommandEnabler::Unchecked}};
    for (const Case &c : cases)
    {
        // The function holds the case by reference, so it may run only during this round; the next
        // round replaces it before Enable is called again.
        handler->update = [&c](IZAFCommandEnabler *enabler) { enabler->SetCheck(c.state); };
        TCommandStatus status(windowId);
        // Starts from a check that differs from the expected one, for example (2 + 1) % 3 = 0
        // where 2 is expected, so a router that left the check alone would fail.
        status.SetCheck((c.expected + 1) % 3);
        ASSERT_TRUE(router.Enable(status)) << c.state;
        // The handler never called Enable or SetText, so the item ends up disabled and without a
        // new text even though Enable returned true.
        EXPECT_FALSE(status.IsEnabled()) << c.state;
        EXPECT_FALSE(status.HasText()) << c.state;
        EXPECT_EQ(status.GetCheck(), c.expected) << c.state;
    }
}

TEST_F(FrameCommandRouterTest, AHandlerThatDoesNotCheckLeavesTheCheckAsItWas)
{
    const UINT windowId = MakeCommand(kSaveMessage);
    handler->update = [](IZAFCommandEnabler *enabler) { enabler->Enable(1); };
    TCommandStatus status(windowId);
    status.SetCheck(TCommandEnabler::Checked);
    ASSERT_TRUE(router.Enable(status));
    EXPECT_EQ(status.GetCheck(), TCommandEnabler::Checked);
}

TEST_F(FrameCommandRouterTest, TheStatusHintIsTheCommandsDescriptionAndNothingForOtherIds)
{
    const UINT windowId = MakeCommand(kSaveMessage);
    EXPECT_EQ(router.HintText(windowId, HintType::StatusBar), "The status text");
    EXPECT_TRUE(router.HintText(24337, HintType::StatusBar).empty());
    // The id is a valid command here; only the hint type differs from the status bar's, and that
    // alone must give an empty text.
    EXPECT_TRUE(router.HintText(windowId, 7).empty());
}

TEST_F(FrameCommandRouterTest, CopyWithTheFocusInATextFieldCopiesItsSelection)
{
    const UINT windowId = MakeCommand(EditCommandMessage::Copy);
    QLineEdit field;
    field.setText("cue 12");
    field.show();
    // Qt gives the keyboard focus only to a widget in the active window, and the change may arrive
    // as an event. The window is therefore activated and the events are run before the focused
    // field is asked for.
    QApplication::setActiveWindow(&field);
    field.setFocus();
    QApplication::processEvents();
    field.selectAll();
    ASSERT_EQ(FrameCommandRouter::FocusedTextField(), HandleFromWidget(&field));

    // A known other text on the clipboard shows that the copy really happened.
    QGuiApplication::clipboard()->setText("before");
    EXPECT_TRUE(router.Execute(windowId));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "cue 12");
    EXPECT_TRUE(handler->executed.empty());
    TCommandStatus status(windowId);
    ASSERT_TRUE(router.Enable(status));
    // No update function is set, so the handler enables nothing; the item is enabled because of
    // the selected text in the focused field.
    EXPECT_TRUE(status.IsEnabled());

    // With no text field focused, the same window id must now reach the command's handler.
    field.clearFocus();
    field.hide();
    ASSERT_EQ(FrameCommandRouter::FocusedTextField(), nullptr);
    EXPECT_TRUE(router.Execute(windowId));
    EXPECT_EQ(handler->executed, std::vector<DWORD>{EditCommandMessage::Copy});
}
} // namespace
