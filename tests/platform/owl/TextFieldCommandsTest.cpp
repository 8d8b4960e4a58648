// The Edit commands on the text field that has the keyboard focus: a one-line and a multi-line edit that
// the user clicked into, with a selection; nothing is a text field while the focus is on a button.

#include "platform/owl/TextFieldCommands.h"
#include "platform/owl/Clipboard.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/WindowHandles.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace textfieldtest {

// The fixture shows one window holding a one-line edit, a multi-line edit and a button, and waits
// until it is active, so that a test can move the keyboard focus between them.
class TextFieldCommandsTest : public OwlTest
{
protected:
    void SetUp() override
    {
        window.Attr.W = 400;
        window.Attr.H = 300;
        window.Attr.Style |= WS_VISIBLE;
        ASSERT_TRUE(window.Create());
        window.GetWidget()->activateWindow();
        // Activation arrives through the event loop, and Qt reports no focus widget while none of
        // the application's windows is active, so the tests wait for it here.
        ASSERT_TRUE(RunUntil([this] { return QApplication::activeWindow() == window.GetWidget(); }));
    }

    // Clicks into the control, as a user gives it the keyboard.
    bool ClickInto(TWindow &control)
    {
        QTest::mouseClick(control.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QWidget *widget = control.GetWidget();
        // The focus may land on a widget inside the control instead of on the control's own
        // widget, so a descendant counts too.
        return RunUntil([widget] {
            QWidget *focus = QApplication::focusWidget();
            return focus && (focus == widget || widget->isAncestorOf(focus));
        });
    }

    // Declared ahead of the controls because their initializers pass its address as the parent.
    TWindow window{nullptr};
    TEdit *line = new TEdit(&window, 101, "cue 12", 10, 10, 200, 24);
    TEdit *lines = new TEdit(&window, 102, "first line", 10, 50, 200, 80, 0, true);
    TButton *button = new TButton(&window, 103, "Go", 10, 150, 80, 24);
};

TEST_F(TextFieldCommandsTest, CutCopyAndPasteActOnTheFocusedFieldsSelection)
{
    struct Case
    {
        const char *name;
        TEdit *edit;
        TextFieldCommand command;
        int start;
        int end;
        ORX::String text;
        ORX::String clipboard;
    };
    // The cases share the fields and the clipboard, so their order matters. Cutting 0 to 4 of "cue
    // 12" leaves "12" and puts "cue " on the clipboard, which the next case pastes at 0 to restore
    // "cue 12". Likewise "first", copied from the multi-line edit, then replaces "line" at 6 to
    // 10. The end position is exclusive: 4 to 6 is "12".
    const Case cases[] = {
        {"copy in one line", line, TextFieldCommand::Copy, 4, 6, "cue 12", "12"},
        {"cut in one line", line, TextFieldCommand::Cut, 0, 4, "12", "cue "},
        {"paste in one line", line, TextFieldCommand::Paste, 0, 0, "cue 12", "cue "},
        {"copy in several lines", lines, TextFieldCommand::Copy, 0, 5, "first line", "first"},
        {"paste over a selection", lines, TextFieldCommand::Paste, 6, 10, "first first", "first"},
    };
    for (const Case &c : cases)
    {
        ASSERT_TRUE(ClickInto(*c.edit)) << c.name;
        const HWND field = GetFocusedTextField();
        ASSERT_NE(field, nullptr) << c.name;
        // Set after the click, since a click places the caret and would drop an earlier selection.
        c.edit->SetSelection(c.start, c.end);
        EXPECT_TRUE(RunTextFieldCommand(field, c.command)) << c.name;
        EXPECT_EQ(c.edit->GetText(), c.text) << c.name;
        EXPECT_EQ(GetClipboardText(), c.clipboard) << c.name;
    }
}

TEST_F(TextFieldCommandsTest, AButtonWithTheFocusIsNoTextField)
{
    button->GetWidget()->setFocus();
    ASSERT_TRUE(RunUntil([this] { return WidgetFromHandle(GetFocus()) == button->GetWidget(); }));
    EXPECT_EQ(GetFocusedTextField(), nullptr);
    // A known text on the clipboard lets the last check show that neither refused command, in
    // particular the copy, replaced it.
    SetClipboardText("kept");
    EXPECT_FALSE(RunTextFieldCommand(button->GetHandle(), TextFieldCommand::Paste));
    EXPECT_FALSE(RunTextFieldCommand(nullptr, TextFieldCommand::Copy));
    EXPECT_EQ(GetClipboardText(), ORX::String("kept"));
}

} // namespace textfieldtest
