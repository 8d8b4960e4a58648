// Typing into the host's own edits as a user does: key clicks into the focused widget of a shown dialog.
// A spin edit and a shortcut-key edit pass the keys they do not take to the edit's own handling, so
// typing, caret keys and Ctrl+A work there as in any edit, while the arrows step and a key edit shows the
// key it recorded and nothing typed.

#include "host/controls/KeyControl.h"
#include "host/controls/TSpinEdit.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TDialog.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/Typing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kTypedRangeId = 301;
constexpr int kTypedListId = 302;
constexpr int kTypedKeyId = 303;

constexpr DialogItem kTypedItems[] = {
    {"edit", kTypedRangeId, "", 10, 10, 60, 14, WS_TABSTOP | WS_BORDER},
    {"edit", kTypedListId, "", 10, 30, 60, 14, WS_TABSTOP | WS_BORDER},
    {"edit", kTypedKeyId, "", 10, 50, 80, 14, WS_TABSTOP | WS_BORDER},
};
constexpr DialogResource kTypedDialog{"Typing", 0, 0, 120, 72, WS_POPUP | WS_CAPTION, 8, kTypedItems};

// One press or release, sent to the widget that has the keyboard at that moment as the window system sends
// it: after a Tab has moved the keyboard on, the release of the Shift held with it reaches the next control.
struct KeyStroke
{
    bool press;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
bool SendStrokes(const std::vector<KeyStroke> &strokes)
{
    for (const KeyStroke &stroke : strokes)
    {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return false;
        QKeyEvent event(stroke.press ? QEvent::KeyPress : QEvent::KeyRelease, stroke.key, stroke.modifiers);
        QApplication::sendEvent(focus, &event);
    }
    return true;
}
// The key pressed and released with the modifiers held around it, as a user presses Ctrl+K.
std::vector<KeyStroke> Chord(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    std::vector<KeyStroke> strokes;
    if (modifiers & Qt::ControlModifier)
        strokes.push_back({true, Qt::Key_Control, Qt::ControlModifier});
    if (modifiers & Qt::ShiftModifier)
        strokes.push_back({true, Qt::Key_Shift, modifiers & (Qt::ShiftModifier | Qt::ControlModifier)});
    strokes.push_back({true, key, modifiers});
    strokes.push_back({false, key, modifiers});
    if (modifiers & Qt::ShiftModifier)
        strokes.push_back({false, Qt::Key_Shift, modifiers & Qt::ControlModifier});
    if (modifiers & Qt::ControlModifier)
        strokes.push_back({false, Qt::Key_Control, {}});
    return strokes;
}
std::vector<KeyStroke> operator+(std::vector<KeyStroke> first, const std::vector<KeyStroke> &then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

enum TypedControl
{
    kRange,
    kList,
    kKey,
};

class ControlTypingTest : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.Create());
        dialog = std::make_unique<TDialog>(&owner, kTypedDialog);
        range = new TRangeSpinEdit(dialog.get(), kTypedRangeId, 12);
        range->SetRange(0, 100);
        list = new TListSpinEdit(dialog.get(), kTypedListId, 12);
        for (const char *item : {"Red", "Green", "Blue"})
            list->AddItem(item);
        keyEdit = new KeyControl(dialog.get(), kTypedKeyId, &key);
        ASSERT_TRUE(dialog->Create());
        dialog->Show(SW_SHOW);
        dialog->GetWidget()->activateWindow();
        ASSERT_TRUE(RunUntil([this] { return dialog->GetWidget()->isActiveWindow(); }, 20000));
    }
    void TearDown() override { dialog.reset(); }
    TEdit &Edit(TypedControl control)
    {
        return control == kRange  ? static_cast<TEdit &>(*range)
               : control == kList ? static_cast<TEdit &>(*list)
                                  : static_cast<TEdit &>(*keyEdit);
    }

    TWindow owner;
    std::unique_ptr<TDialog> dialog;
    TRangeSpinEdit *range = nullptr;
    TListSpinEdit *list = nullptr;
    KeyControl *keyEdit = nullptr;
    ShortcutKey key;
};
} // namespace

TEST_F(ControlTypingTest, KeysTypedIntoSpinAndKeyEditsGiveTheirTexts)
{
    struct Case
    {
        const char *name;
        TypedControl control;
        const char *start;
        std::vector<Stroke> strokes;
        const char *text;
    };
    const Case cases[] = {
        {"range: select all and type",
         kRange,
         "5",
         {Press(Qt::Key_A, Qt::ControlModifier), Type("12")},
         "12"},
        {"range: backspace", kRange, "12", {Press(Qt::Key_Backspace)}, "1"},
        {"range: Home and type", kRange, "12", {Press(Qt::Key_Home), Type("4")}, "412"},
        {"range: End after Home and type",
         kRange,
         "12",
         {Press(Qt::Key_Home), Press(Qt::Key_End), Type("0")},
         "120"},
        {"range: the up arrow steps", kRange, "12", {Press(Qt::Key_Up)}, "13"},
        {"range: Ctrl and the up arrow step five",
         kRange,
         "12",
         {Press(Qt::Key_Up, Qt::ControlModifier)},
         "17"},
        {"list: a typed start completes when Tab leaves",
         kList,
         "",
         {Type("gr"), Press(Qt::Key_Tab)},
         "Green"},
        {"list: the down arrow takes the next item", kList, "Red", {Press(Qt::Key_Down)}, "Green"},
        {"key: Ctrl and K", kKey, "", {Press(Qt::Key_K, Qt::ControlModifier)}, "Ctrl+K"},
        {"key: Shift and F5", kKey, "", {Press(Qt::Key_F5, Qt::ShiftModifier)}, "Shift+F5"},
        {"key: letters alone record and type nothing", kKey, "", {Type("ab")}, ""},
        {"key: backspace empties the record",
         kKey,
         "",
         {Press(Qt::Key_K, Qt::ControlModifier), Press(Qt::Key_Backspace)},
         ""},
    };
    for (const Case &c : cases)
    {
        TEdit &edit = Edit(c.control);
        key = ShortcutKey();
        edit.SetText(c.start);
        edit.SetFocus();
        ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == edit.GetWidget(); })) << c.name;
        ASSERT_TRUE(Strike(c.strokes)) << c.name;
        EXPECT_EQ(edit.GetText().narrow(), c.text) << c.name << ": " << Describe(c.strokes);
    }
}

// Whatever way the keys leave the Key box, it is left holding a shortcut a key can play, or none, and shows
// it: modifiers pressed toward a new shortcut and not followed by a key give back the one held before them.
TEST_F(ControlTypingTest, TheKeyEditNeverKeepsModifiersAlone)
{
    const std::vector<KeyStroke> ctrlK = Chord(Qt::Key_K, Qt::ControlModifier);
    struct Case
    {
        const char *name;
        std::vector<KeyStroke> strokes; // from the emptied box holding the keyboard
        bool clickAway;                 // then a click gives the first edit the keyboard, the keys still held
        ShortcutKey expected;
        const char *text;
        bool left; // the keys took the keyboard out of the box
    };
    const Case cases[] = {
        {"Ctrl+K, then Shift+Tab out of the box",
         ctrlK + Chord(Qt::Key_Backtab, Qt::ShiftModifier),
         false,
         {ShortcutKey::Ctrl, 'K'},
         "Ctrl+K",
         true},
        {"an empty box walked through with Shift+Tab",
         Chord(Qt::Key_Backtab, Qt::ShiftModifier),
         false,
         {},
         "",
         true},
        {"Ctrl+K, then Shift and Ctrl held as a click takes the keyboard",
         ctrlK + std::vector<KeyStroke>{{true, Qt::Key_Shift, Qt::ShiftModifier},
                                        {true, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier}},
         true,
         {ShortcutKey::Ctrl, 'K'},
         "Ctrl+K",
         true},
        {"Ctrl+K, then Ctrl+Tab",
         ctrlK + Chord(Qt::Key_Tab, Qt::ControlModifier),
         false,
         {ShortcutKey::Ctrl, 'K'},
         "Ctrl+K",
         false},
        {"Ctrl+K, then Shift+Return",
         ctrlK + Chord(Qt::Key_Return, Qt::ShiftModifier),
         false,
         {ShortcutKey::Ctrl, 'K'},
         "Ctrl+K",
         false},
        {"Shift+F5, then Ctrl+Tab and Shift+Tab out of the box",
         Chord(Qt::Key_F5, Qt::ShiftModifier) + Chord(Qt::Key_Tab, Qt::ControlModifier) +
             Chord(Qt::Key_Backtab, Qt::ShiftModifier),
         false,
         {ShortcutKey::Shift | ShortcutKey::FunctionKey, 5},
         "Shift+F5",
         true},
    };
    for (const Case &c : cases)
    {
        keyEdit->SetFocus();
        ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == keyEdit->GetWidget(); })) << c.name;
        ASSERT_TRUE(SendStrokes(Chord(Qt::Key_Backspace, {})));
        ASSERT_EQ(key, ShortcutKey()) << c.name;
        ASSERT_TRUE(SendStrokes(c.strokes)) << c.name;
        if (c.clickAway)
        {
            range->SetFocus();
            ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == range->GetWidget(); }))
                << c.name;
        }
        EXPECT_EQ(QApplication::focusWidget() != keyEdit->GetWidget(), c.left) << c.name;
        EXPECT_EQ(key, c.expected) << c.name << ": " << key.GetText().narrow();
        EXPECT_EQ(keyEdit->GetText().narrow(), c.text) << c.name;
    }
}
