// The text fields of the window layer under a frame whose accelerator table holds Ctrl+A, Ctrl+C, Ctrl+X and
// Ctrl+V (as the program's Edit menu does), keys pressed through the X server as a user presses them: in a
// one-line and a multi-line field, in the frame and in a window that shares the frame's keys, the keys act
// on the field (select all, copy, cut, paste) and the frame hears none of them; with a button focused the
// frame's commands run. Ctrl+E and Ctrl+U, which Qt's one-line field takes for itself on X ahead of every
// shortcut, run the frame's keys that hold them (a macro's shortcut may) and leave the text as it was; in a
// window without such keys the field still acts on them.

#include "platform/owl/TAcceleratorTable.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/VirtualKeys.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <string>
#include <vector>

namespace {
constexpr UINT kSelectAll = 901;
constexpr UINT kCopy = 902;
constexpr UINT kCut = 903;
constexpr UINT kPaste = 904;
constexpr UINT kLineEnd = 905;
constexpr UINT kLineCleared = 906;

// A frame that records the commands its keys send it.
class KeyFrame : public TFrameWindow
{
public:
    explicit KeyFrame(const char *title) : TFrameWindow(nullptr, title) {}
    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override
    {
        if (!control)
            commands.push_back(id);
        return TFrameWindow::EvCommand(id, control, notifyCode);
    }
    std::vector<UINT> commands;
};

std::string FieldText(QWidget *widget)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->text().toStdString();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return plain->toPlainText().toStdString();
    return {};
}

// A one-line and a multi-line field in a window.
struct Fields
{
    TEdit *single = nullptr;
    TEdit *multi = nullptr;
    bool Make(TWindow &window)
    {
        single = new TEdit(&window, 301, ORX::String(), 10, 10, 200, 24);
        multi = new TEdit(&window, 302, ORX::String(), 10, 50, 200, 80, 0, true);
        return single->Create() && multi->Create();
    }
};

class TextFieldKeysOnScreenTest : public OwlTest
{
protected:
    void SetUp() override
    {
        frame.Attr.X = 100;
        frame.Attr.Y = 100;
        frame.Attr.W = 400;
        frame.Attr.H = 260;
        ASSERT_TRUE(frame.Create());
        ASSERT_TRUE(inFrame.Make(frame));
        button = new TButton(&frame, 303, ORX::String("Go"), 250, 10, 80, 24);
        ASSERT_TRUE(button->Create());
        TAcceleratorTable table;
        table.Add({FVIRTKEY | FCONTROL, 'A', kSelectAll});
        table.Add({FVIRTKEY | FCONTROL, 'C', kCopy});
        table.Add({FVIRTKEY | FCONTROL, 'X', kCut});
        table.Add({FVIRTKEY | FCONTROL, 'V', kPaste});
        table.Add({FVIRTKEY | FCONTROL, 'E', kLineEnd});
        table.Add({FVIRTKEY | FCONTROL, 'U', kLineCleared});
        table.Install(frame);
        frame.Show(SW_SHOW);

        ASSERT_TRUE(MakeWindow(sharing, inSharing, 550, 100));
        TAcceleratorTable::ShareKeys(sharing, frame);
        sharing.Show(SW_SHOW);
    }

    // A top-level window of its own at that place, with its fields.
    static bool MakeWindow(TWindow &window, Fields &fields, int x, int y)
    {
        window.Attr.Style = WS_OVERLAPPEDWINDOW;
        window.Attr.X = x;
        window.Attr.Y = y;
        window.Attr.W = 300;
        window.Attr.H = 200;
        return window.Create() && fields.Make(window);
    }

    // The field clicked and "cue 12" typed into it; false when it did not arrive.
    bool Typed(TEdit &field)
    {
        QWidget *widget = field.GetWidget();
        return ActivateWindow(widget->window()) && ClickThroughServer(widget) &&
               RunUntil([&] { return QApplication::focusWidget() == widget; }) &&
               TypeThroughServer("cue 12") && RunUntil([&] { return FieldText(widget) == "cue 12"; });
    }

    // A field of the frame or of the window sharing its keys.
    struct Case
    {
        const char *name;
        TEdit *field;
    };
    // Each field, or those of one line only.
    std::vector<Case> Cases(bool oneLineOnly) const
    {
        std::vector<Case> cases = {{"one line in the frame", inFrame.single},
                                   {"one line in a window sharing the frame's keys", inSharing.single}};
        if (!oneLineOnly)
        {
            cases.push_back({"several lines in the frame", inFrame.multi});
            cases.push_back({"several lines in a window sharing the frame's keys", inSharing.multi});
        }
        return cases;
    }

    KeyFrame frame{"Keys"};
    TWindow sharing;
    Fields inFrame;
    Fields inSharing;
    TButton *button = nullptr;
};

TEST_F(TextFieldKeysOnScreenTest, EditKeysActOnTheFocusedFieldAndNotOnTheFrame)
{
    for (const Case &c : Cases(false))
    {
        QWidget *widget = c.field->GetWidget();
        ASSERT_TRUE(Typed(*c.field)) << c.name << ": " << FieldText(widget);
        frame.commands.clear();
        // Ctrl+A and Ctrl+C: the whole text on the clipboard.
        QGuiApplication::clipboard()->setText("before");
        ASSERT_TRUE(PressThroughServer("ctrl+a ctrl+c"));
        EXPECT_TRUE(RunUntil([] { return QGuiApplication::clipboard()->text() == "cue 12"; }))
            << c.name << ": " << QGuiApplication::clipboard()->text().toStdString();
        // Ctrl+X: the selection gone into the clipboard; Ctrl+V twice: it comes back twice.
        QGuiApplication::clipboard()->setText("before");
        ASSERT_TRUE(PressThroughServer("ctrl+a ctrl+x"));
        EXPECT_TRUE(RunUntil([&] { return FieldText(widget).empty(); }))
            << c.name << ": " << FieldText(widget);
        EXPECT_TRUE(RunUntil([] { return QGuiApplication::clipboard()->text() == "cue 12"; })) << c.name;
        ASSERT_TRUE(PressThroughServer("ctrl+v ctrl+v"));
        EXPECT_TRUE(RunUntil([&] { return FieldText(widget) == "cue 12cue 12"; }))
            << c.name << ": " << FieldText(widget);
        EXPECT_EQ(frame.commands, std::vector<UINT>{}) << c.name;
    }
}

TEST_F(TextFieldKeysOnScreenTest, WithNoTextFieldFocusedTheFrameRunsItsKeys)
{
    ASSERT_TRUE(ActivateWindow(frame.GetWidget()));
    ASSERT_TRUE(ClickThroughServer(button->GetWidget()));
    ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == button->GetWidget(); }));
    frame.commands.clear();
    ASSERT_TRUE(PressThroughServer("ctrl+a ctrl+c ctrl+x ctrl+v"));
    const std::vector<UINT> expected{kSelectAll, kCopy, kCut, kPaste};
    EXPECT_TRUE(RunUntil([&] { return frame.commands == expected; })) << frame.commands.size();
}
TEST_F(TextFieldKeysOnScreenTest, QtsOwnXKeysOfAOneLineFieldRunTheFramesKeysThatHoldThem)
{
    for (const Case &c : Cases(true))
    {
        QWidget *widget = c.field->GetWidget();
        ASSERT_TRUE(Typed(*c.field)) << c.name << ": " << FieldText(widget);
        frame.commands.clear();
        ASSERT_TRUE(PressThroughServer("Home ctrl+e ctrl+u"));
        const std::vector<UINT> expected{kLineEnd, kLineCleared};
        EXPECT_TRUE(RunUntil([&] { return frame.commands == expected; }))
            << c.name << ": " << frame.commands.size() << " commands";
        EXPECT_EQ(FieldText(widget), "cue 12") << c.name;
    }
    // A window of its own, whose keys are nobody's: the field clears its line.
    TWindow alone;
    Fields inAlone;
    ASSERT_TRUE(MakeWindow(alone, inAlone, 100, 400));
    alone.Show(SW_SHOW);
    ASSERT_TRUE(Typed(*inAlone.single)) << FieldText(inAlone.single->GetWidget());
    frame.commands.clear();
    ASSERT_TRUE(PressThroughServer("ctrl+u"));
    EXPECT_TRUE(RunUntil([&] { return FieldText(inAlone.single->GetWidget()).empty(); }))
        << FieldText(inAlone.single->GetWidget());
    EXPECT_EQ(frame.commands, std::vector<UINT>{});
}
} // namespace
