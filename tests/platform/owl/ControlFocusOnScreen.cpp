// The focus notifications of a dialog's edits and combo boxes, worked through the X server as their user
// works them: a control tells its dialog that it lost or gained the keyboard focus when the focus leaves it
// for another control or comes to it (a click, Tab), and not when a pop-up opens over it and closes again
// (the edit's own context menu, the combo box's list), which leaves the keyboard focus where it was, as a
// menu or a dropped-down list does on Windows. What a dialog does when a field is left (a command run, a
// value checked) is done only when the user leaves it.

#include "platform/owl/TDialog.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

// Named apart: the program's sources are compiled together in unity files.
namespace control_focus {
constexpr int kLine = 401;
constexpr int kBox = 402;
constexpr int kOther = 403;

// clang-format off
const DialogItem kFieldItems[] = {
    {"edit", kLine, "", 7, 7, 120, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"combobox", kBox, "", 7, 25, 120, 60, WS_TABSTOP | CBS_DROPDOWNLIST},
    {"edit", kOther, "", 7, 43, 120, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
};
// clang-format on
const DialogResource kFields{"Fields", 0, 0, 140, 64, WS_POPUP | WS_CAPTION | WS_SYSMENU, 8, kFieldItems};

// Writes down each focus notification of its first edit and its combo box.
class FieldsDialog : public TDialog
{
public:
    explicit FieldsDialog(TWindow *parent) : TDialog(parent, kFields) {}

    std::vector<std::string> heard;

protected:
    void SetupWindow() override
    {
        TDialog::SetupWindow();
        static_cast<QComboBox *>(GetDlgItemWidget(kBox))->addItems({"Spot", "Wash", "Beam"});
    }

private:
    void LineEntered() { heard.push_back("line entered"); }
    void LineLeft() { heard.push_back("line left"); }
    void BoxEntered() { heard.push_back("box entered"); }
    void BoxLeft() { heard.push_back("box left"); }

    DECLARE_RESPONSE_TABLE(FieldsDialog);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(FieldsDialog, TDialog)
    EV_CHILD_NOTIFY(kLine, EN_SETFOCUS, LineEntered),
    EV_EN_KILLFOCUS(kLine, LineLeft),
    EV_CHILD_NOTIFY(kBox, CBN_SETFOCUS, BoxEntered),
    EV_CHILD_NOTIFY(kBox, CBN_KILLFOCUS, BoxLeft),
END_RESPONSE_TABLE;
// clang-format on

class ControlFocusOnScreenTest : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        owner.Attr.X = 300;
        owner.Attr.Y = 200;
        owner.Attr.W = 400;
        owner.Attr.H = 300;
        ASSERT_TRUE(owner.Create());
        owner.Show(SW_SHOW);
        ASSERT_TRUE(RunUntil([this] { return owner.GetWidget()->windowHandle()->isExposed(); }, 20000));
    }

    TWindow owner;
};

TEST_F(ControlFocusOnScreenTest, APopUpOverAControlLeavesItsFocusAndOnlyLeavingItTellsTheDialog)
{
    FieldsDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create());
    dialog.Show(SW_SHOW);
    ASSERT_TRUE(ActivateWindow(dialog.GetWidget(), 20000));
    QWidget *line = dialog.GetDlgItemWidget(kLine);
    QWidget *box = dialog.GetDlgItemWidget(kBox);
    QWidget *other = dialog.GetDlgItemWidget(kOther);
    ASSERT_TRUE(ClickThroughServer(line));
    ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == line; }, 20000));
    ASSERT_TRUE(RunUntil([&] { return !dialog.heard.empty(); }, 20000));
    dialog.heard.clear();

    const auto popupShown = [] { return QApplication::activePopupWidget() != nullptr; };
    struct Case
    {
        const char *name;
        // Takes the step through the X server; false when it could not be taken.
        std::function<bool()> step;
        // Where the focus is once the step is over.
        QWidget *focus;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"the edit's own menu opened and closed",
         [&] {
             // The menu runs a loop of its own where it is asked for: it is closed from there.
             PressWhenPopupShows escape("Escape");
             return ClickThroughServer(line, line->rect().center(), 3) &&
                    RunUntil([&] { return escape.Sent() && !popupShown(); }, 20000);
         },
         line,
         {}},
        {"a click into the box, which drops its list",
         [&] { return ClickThroughServer(box) && RunUntil(popupShown, 20000); },
         nullptr,
         {"line left", "box entered"}},
        {"the box's list closed",
         [&] { return PressThroughServer("Escape") && RunUntil([&] { return !popupShown(); }, 20000); },
         box,
         {}},
        {"the box's list dropped and closed by keys",
         [&] {
             return PressThroughServer("alt+Down") && RunUntil(popupShown, 20000) &&
                    PressThroughServer("Escape") && RunUntil([&] { return !popupShown(); }, 20000);
         },
         box,
         {}},
        {"Tab out of the box", [&] { return PressThroughServer("Tab"); }, other, {"box left"}},
        {"Shift+Tab back into the box",
         [&] { return PressThroughServer("shift+Tab"); },
         box,
         {"box entered"}},
        {"the edit clicked", [&] { return ClickThroughServer(line); }, line, {"box left", "line entered"}},
    };
    for (const Case &c : cases)
    {
        dialog.heard.clear();
        ASSERT_TRUE(c.step()) << c.name;
        if (c.focus)
        {
            ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == c.focus; }, 20000)) << c.name;
        }
        // The notifications of a focus change come with it; those of a pop-up would have come before it
        // closed.
        SyncWithWindowSystem();
        QApplication::processEvents();
        EXPECT_EQ(dialog.heard, c.heard) << c.name;
    }
}

} // namespace control_focus
