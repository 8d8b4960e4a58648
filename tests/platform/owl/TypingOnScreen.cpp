// Typing into the edits of the window layer as a user does, on the X server: key clicks into the focused
// widget. An edit whose own response table hears every key, character and focus loss and passes each on
// to default processing ends with the text a plain edit of the same dialog ends with. A key from the X
// server that an edit has no use for goes on to the window under it unless the edit's handler kept it. A
// plain window keeps the keyboard through Tab outside a dialog; inside one Tab moves on to the next control.

#include "platform/owl/InputForwarding.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/VirtualKeys.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"
#include "tests/platform/owl/Typing.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kPlainId = 201;
constexpr int kPassingId = 202;

const DialogItem kTypingItems[] = {
    {"edit", kPlainId, "", 7, 7, 120, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"edit", kPassingId, "", 7, 25, 120, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
};
const DialogResource kTypingDialog{"Typing", 0,           0, 134, 44, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                   8,        kTypingItems};

// An edit of the dialog whose table hears its keys, characters and focus loss and passes each on.
class PassingEdit : public TEdit
{
public:
    PassingEdit(TWindow *parent, int id) : TEdit(parent, id) {}

    // The characters the table heard, and the text each had left once passed on.
    std::string heard;
    std::vector<std::string> textAfterCharacter;

    void EvKeyDown(UINT, UINT, UINT) { DefaultProcessing(); }
    void EvKeyUp(UINT, UINT, UINT) { DefaultProcessing(); }
    void EvChar(UINT character, UINT, UINT)
    {
        heard += static_cast<char>(character);
        DefaultProcessing();
        textAfterCharacter.push_back(GetText().narrow());
    }
    void EvKillFocus(HWND) { DefaultProcessing(); }

    DECLARE_RESPONSE_TABLE(PassingEdit);

protected:
    void SetupWindow() override
    {
        TEdit::SetupWindow();
        mInput = std::make_unique<InputForwarding>(*this);
    }

private:
    std::unique_ptr<InputForwarding> mInput;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(PassingEdit, TEdit)
    EV_WM_KEYDOWN,
    EV_WM_KEYUP,
    EV_WM_CHAR,
    EV_WM_KILLFOCUS,
END_RESPONSE_TABLE;
// clang-format on

class TypingOnScreenTest : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(owner.Create());
        dialog = std::make_unique<TDialog>(&owner, kTypingDialog);
        plain = new TEdit(dialog.get(), kPlainId);
        passing = new PassingEdit(dialog.get(), kPassingId);
        ASSERT_TRUE(dialog->Create());
        dialog->Show(SW_SHOW);
        dialog->GetWidget()->activateWindow();
        ASSERT_TRUE(RunUntil([this] { return dialog->GetWidget()->isActiveWindow(); }, 20000));
    }
    void TearDown() override { dialog.reset(); }
    // The edit with the keyboard focus, its text given to start from (the caret at its end).
    void Focus(TEdit &edit, const char *text)
    {
        edit.SetText(text);
        edit.SetFocus();
        ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == edit.GetWidget(); }));
    }

    TWindow owner;
    std::unique_ptr<TDialog> dialog;
    TEdit *plain = nullptr;
    PassingEdit *passing = nullptr;
};
} // namespace

TEST_F(TypingOnScreenTest, AnEditThatPassesItsKeysOnTypesAsAPlainEditDoes)
{
    struct Case
    {
        const char *start;
        std::vector<Stroke> strokes;
        const char *expected;
    };
    const Case cases[] = {
        {"", {Type("ab")}, "ab"},
        {"Cue 4", {Press(Qt::Key_Backspace), Type("5")}, "Cue 5"},
        {"Cue", {Press(Qt::Key_Home), Type("ab")}, "abCue"},
        {"Cue", {Press(Qt::Key_Home), Press(Qt::Key_End), Type("!")}, "Cue!"},
        {"ac", {Press(Qt::Key_Left), Type("b")}, "abc"},
        {"abc", {Press(Qt::Key_Home), Press(Qt::Key_Delete)}, "bc"},
        {"Cue 4", {Press(Qt::Key_A, Qt::ControlModifier), Type("ab")}, "ab"},
        {"Cue 4",
         {Press(Qt::Key_Left, Qt::ShiftModifier), Press(Qt::Key_Left, Qt::ShiftModifier), Type("X")},
         "CueX"},
        {"ab",
         {Press(Qt::Key_A, Qt::ControlModifier), Press(Qt::Key_C, Qt::ControlModifier), Press(Qt::Key_End),
          Press(Qt::Key_V, Qt::ControlModifier)},
         "abab"},
        {"Fade", {Type("x"), Press(Qt::Key_Z, Qt::ControlModifier)}, "Fade"},
    };
    for (const Case &c : cases)
    {
        const std::string said = Describe(c.strokes) + " from \"" + c.start + "\"";
        for (TEdit *edit : {plain, static_cast<TEdit *>(passing)})
        {
            const char *which = edit == plain ? "plain edit: " : "passing edit: ";
            Focus(*edit, c.start);
            ASSERT_TRUE(Strike(c.strokes)) << which << said;
            EXPECT_EQ(edit->GetText().narrow(), c.expected) << which << said;
        }
    }
}

TEST_F(TypingOnScreenTest, TheTableHearsEachCharacterBeforeTheTextHasIt)
{
    Focus(*passing, "");
    ASSERT_TRUE(Strike({Type("ab")}));
    EXPECT_EQ(passing->heard, "ab");
    // What the handler sees once it passed the character on is the text with the character in it.
    EXPECT_EQ(passing->textAfterCharacter, (std::vector<std::string>{"a", "ab"}));
}

TEST_F(TypingOnScreenTest, ShiftAndCtrlAreDownWhileTheirKeysAre)
{
    Focus(*plain, "");
    QWidget *focus = QApplication::focusWidget();
    struct Case
    {
        Qt::Key key;
        UINT virtualKey;
    };
    const Case cases[] = {{Qt::Key_Shift, VK_SHIFT}, {Qt::Key_Control, VK_CONTROL}};
    for (const Case &c : cases)
    {
        EXPECT_GE(GetKeyState(static_cast<int>(c.virtualKey)), 0) << c.virtualKey;
        QTest::keyPress(focus, c.key);
        EXPECT_LT(GetKeyState(static_cast<int>(c.virtualKey)), 0) << c.virtualKey;
        QTest::keyRelease(focus, c.key);
        EXPECT_GE(GetKeyState(static_cast<int>(c.virtualKey)), 0) << c.virtualKey;
    }
}

// The two Shift and the two Ctrl keys pressed on the X server (by xdotool) into the focused edit: each is
// told apart from its twin, and either counts as Shift or Ctrl.
TEST_F(TypingOnScreenTest, LeftAndRightShiftAndCtrlAreToldApart)
{
    Focus(*plain, "");
    const UINT asked[] = {VK_SHIFT, VK_LSHIFT, VK_RSHIFT, VK_CONTROL, VK_LCONTROL, VK_RCONTROL};
    // The keys by their key codes on the test's X server (Shift_L, Shift_R, Control_L, Control_R): asked for
    // by symbol, xdotool holds Shift_L down with Shift_R as though it were needed to type it.
    struct Case
    {
        const char *key;
        std::vector<UINT> down;
    };
    const Case cases[] = {
        {"50", {VK_SHIFT, VK_LSHIFT}},
        {"62", {VK_SHIFT, VK_RSHIFT}},
        {"37", {VK_CONTROL, VK_LCONTROL}},
        {"105", {VK_CONTROL, VK_RCONTROL}},
    };
    const auto isDown = [](UINT key) { return GetKeyState(static_cast<int>(key)) < 0; };
    const auto xdotool = [](const char *action, const char *key) {
        return std::system((std::string("xdotool ") + action + " " + key + " >/dev/null 2>&1").c_str()) == 0;
    };
    for (const Case &c : cases)
    {
        ASSERT_TRUE(xdotool("keydown", c.key)) << c.key;
        EXPECT_TRUE(RunUntil([&] { return isDown(c.down.front()); })) << c.key;
        for (UINT key : asked)
        {
            const bool expected = std::find(c.down.begin(), c.down.end(), key) != c.down.end();
            EXPECT_EQ(isDown(key), expected) << c.key << " down, asking 0x" << std::hex << key;
        }
        ASSERT_TRUE(xdotool("keyup", c.key)) << c.key;
        EXPECT_TRUE(RunUntil([&] { return !isDown(c.down.front()); })) << c.key;
        for (UINT key : asked)
            EXPECT_FALSE(isDown(key)) << c.key << " up, asking 0x" << std::hex << key;
    }
}

namespace {
// A window that notes the keys that reach it.
class KeyNotingWindow : public TWindow
{
public:
    using TWindow::TWindow;
    std::vector<UINT> keys;
    void EvKeyDown(UINT key, UINT, UINT) { keys.push_back(key); }
    DECLARE_RESPONSE_TABLE(KeyNotingWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(KeyNotingWindow, TWindow)
    EV_WM_KEYDOWN,
END_RESPONSE_TABLE;
// clang-format on

// An edit made in code whose table passes every key on to default processing and, when asked, keeps the
// event with the edit.
class KeepingEdit : public TEdit
{
public:
    KeepingEdit(TWindow *parent, bool keep) : TEdit(parent, kPassingId, {}, 10, 10, 150, 24), mKeep(keep) {}
    void EvKeyDown(UINT, UINT, UINT)
    {
        if (mKeep)
            KeepEvent();
        DefaultProcessing();
    }
    DECLARE_RESPONSE_TABLE(KeepingEdit);

protected:
    void SetupWindow() override
    {
        TEdit::SetupWindow();
        mInput = std::make_unique<InputForwarding>(*this);
    }

private:
    bool mKeep;
    std::unique_ptr<InputForwarding> mInput;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(KeepingEdit, TEdit)
    EV_WM_KEYDOWN,
END_RESPONSE_TABLE;
// clang-format on

class KeptKeysOnScreenTest : public OwlTest
{
};
} // namespace

// Keys pressed on the X server into an edit over a window: one the edit has no use for (Insert) goes on to
// the window, as Qt passes what a widget ignores, unless the edit's handler kept it; the keys the edit uses
// type as before either way.
TEST_F(KeptKeysOnScreenTest, AKeyAnEditHasNoUseForGoesOnToItsParentUnlessTheHandlerKeptIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    struct Case
    {
        const char *name;
        bool keep;
        std::vector<UINT> parentHears;
    };
    const Case cases[] = {
        {"passed on", false, {VK_INSERT}},
        {"kept", true, {}},
    };
    for (const Case &c : cases)
    {
        KeyNotingWindow parent(nullptr, "Keys");
        parent.Attr.W = 200;
        parent.Attr.H = 60;
        auto *edit = new KeepingEdit(&parent, c.keep);
        ASSERT_TRUE(parent.Create()) << c.name;
        parent.Show(SW_SHOW);
        parent.GetWidget()->activateWindow();
        ASSERT_TRUE(RunUntil([&] { return parent.GetWidget()->isActiveWindow(); }, 20000)) << c.name;
        edit->SetFocus();
        ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == edit->GetWidget(); })) << c.name;
        ASSERT_TRUE(PressThroughServer("Insert")) << c.name;
        // The typed text shows once the X server's keys before it were handled.
        ASSERT_TRUE(TypeThroughServer("ab")) << c.name;
        ASSERT_TRUE(RunUntil([&] { return edit->GetText().narrow() == "ab"; })) << c.name;
        EXPECT_EQ(parent.keys, c.parentHears) << c.name;
    }
}

namespace {
const DialogItem kFieldItems[] = {
    {"edit", kPlainId, "", 7, 7, 120, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
};
const DialogResource kFieldDialog{"Field and pane", 0, 0, 200, 80, WS_POPUP | WS_CAPTION, 8, kFieldItems};

class TabOnScreenTest : public OwlTest
{
};
} // namespace

// Tab and Shift+Tab pressed on the X server into a plain window (a pane) that hears the key and leaves its
// character to default processing: outside a dialog the pane keeps the keyboard, as a window's default
// processing does nothing with Tab, and hears the next key too; inside a dialog Tab goes on to the dialog's
// field, as the dialog manager moves it.
TEST_F(TabOnScreenTest, APlainWindowKeepsTheKeyboardThroughTabOutsideADialog)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    struct Case
    {
        const char *name;
        bool inDialog;
        const char *key;
    };
    const Case cases[] = {
        {"Tab in a frame", false, "Tab"},
        {"Shift+Tab in a frame", false, "shift+Tab"},
        {"Tab in a dialog", true, "Tab"},
    };
    for (const Case &c : cases)
    {
        TWindow frame(nullptr, "Pane and field");
        frame.Attr.W = 300;
        frame.Attr.H = 120;
        TDialog dialog(nullptr, kFieldDialog);
        TWindow &holder = c.inDialog ? static_cast<TWindow &>(dialog) : frame;
        auto *pane = new KeyNotingWindow(&holder, "Pane");
        pane->Attr.X = 10;
        pane->Attr.Y = 40;
        pane->Attr.W = 150;
        pane->Attr.H = 40;
        if (!c.inDialog)
            new TEdit(&frame, kPlainId, {}, 10, 10, 150, 24);
        ASSERT_TRUE(holder.Create()) << c.name;
        holder.Show(SW_SHOW);
        holder.GetWidget()->activateWindow();
        ASSERT_TRUE(RunUntil([&] { return holder.GetWidget()->isActiveWindow(); }, 20000)) << c.name;
        pane->SetFocus();
        ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == pane->GetWidget(); })) << c.name;
        ASSERT_TRUE(PressThroughServer(c.key)) << c.name;
        // Shift comes as a key of its own.
        const auto heard = [&pane](UINT key) {
            return std::find(pane->keys.begin(), pane->keys.end(), key) != pane->keys.end();
        };
        ASSERT_TRUE(RunUntil([&] { return heard(VK_TAB); })) << c.name << ": the pane heard no Tab";
        if (c.inDialog)
        {
            QWidget *field = dialog.GetDlgItemWidget(kPlainId);
            EXPECT_TRUE(RunUntil([&] { return QApplication::focusWidget() == field; }))
                << c.name << ": Tab stayed in the pane";
            continue;
        }
        // The key after Tab comes to the pane too.
        ASSERT_TRUE(PressThroughServer("Insert")) << c.name;
        EXPECT_TRUE(RunUntil([&] { return heard(VK_INSERT); })) << c.name << ": the keyboard left the pane";
        EXPECT_EQ(QApplication::focusWidget(), pane->GetWidget()) << c.name;
    }
}
