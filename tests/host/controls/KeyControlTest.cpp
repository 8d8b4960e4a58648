// The shortcut-key edit: key sequences give the recorded key and the text shown.

#include "host/controls/KeyControl.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/VirtualKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr int kKeyId = 301;
constexpr DialogItem kKeyItems[] = {{"edit", kKeyId, "", 10, 10, 80, 14, WS_TABSTOP}};
constexpr DialogResource kKeyDialog{"Shortcut", 0, 0, 120, 40, WS_POPUP | WS_CAPTION, 8, kKeyItems};

struct KeyEvent
{
    bool down;
    UINT key;
};
KeyEvent Down(UINT key)
{
    return {true, key};
}
KeyEvent Up(UINT key)
{
    return {false, key};
}
} // namespace

TEST(KeyControlTest, KeySequencesGiveTheRecordedShortcut)
{
    constexpr UINT VK_F5 = VK_F1 + 4;
    struct Case
    {
        const char *name;
        ShortcutKey start;
        std::vector<KeyEvent> keys;
        ShortcutKey expected;
        const char *text;
    };
    const Case cases[] = {
        {"Ctrl then K, both released",
         {},
         {Down(VK_CONTROL), Down('K'), Up('K'), Up(VK_CONTROL)},
         {ShortcutKey::Ctrl, 'K'},
         "Ctrl+K"},
        {"a second key clears the first", {}, {Down(VK_CONTROL), Down('K'), Down('J')}, {}, ""},
        {"Shift with F5",
         {},
         {Down(VK_SHIFT), Down(VK_F5)},
         {ShortcutKey::Shift | ShortcutKey::FunctionKey, 5},
         "Shift+F5"},
        {"K alone records nothing", {}, {Down('K'), Up('K')}, {}, ""},
        {"modifiers alone show their prefixes",
         {},
         {Down(VK_CONTROL), Down(VK_SHIFT)},
         {ShortcutKey::Ctrl | ShortcutKey::Shift, 0},
         "Ctrl+Shift+"},
        {"releasing a modifier before a key drops it",
         {},
         {Down(VK_CONTROL), Down(VK_SHIFT), Up(VK_SHIFT)},
         {ShortcutKey::Ctrl, 0},
         "Ctrl+"},
        {"backspace empties the record", {ShortcutKey::Ctrl, 'Q'}, {Down(VK_BACK)}, {}, ""},
        {"a digit is ignored", {}, {Down(VK_CONTROL), Down('5')}, {ShortcutKey::Ctrl, 0}, "Ctrl+"},
        // Tab, Return and Escape are the dialog's (the next control, the default button, Cancel): the
        // shortcut shown stays.
        {"Tab after a shortcut leaves it",
         {},
         {Down(VK_CONTROL), Down('J'), Up('J'), Up(VK_CONTROL), Down(VK_TAB), Up(VK_TAB)},
         {ShortcutKey::Ctrl, 'J'},
         "Ctrl+J"},
        {"Return after a shortcut leaves it",
         {ShortcutKey::Ctrl, 'J'},
         {Down(VK_RETURN)},
         {ShortcutKey::Ctrl, 'J'},
         "Ctrl+J"},
        {"Escape after a shortcut leaves it",
         {ShortcutKey::Ctrl, 'J'},
         {Down(VK_ESCAPE)},
         {ShortcutKey::Ctrl, 'J'},
         "Ctrl+J"},
    };
    TApplication application{"keycontroltests"};
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    for (const Case &c : cases)
    {
        ShortcutKey key = c.start;
        TDialog dialog(&owner, kKeyDialog);
        auto *edit = new KeyControl(&dialog, kKeyId, &key);
        ASSERT_TRUE(dialog.Create()) << c.name;
        EXPECT_EQ(edit->GetText(), c.start.GetText()) << c.name;
        for (const KeyEvent &e : c.keys)
            edit->SendMessage(e.down ? WM_KEYDOWN : WM_KEYUP, e.key);
        EXPECT_EQ(key, c.expected) << c.name;
        EXPECT_EQ(edit->GetText(), c.text) << c.name;
    }
}

TEST(KeyControlTest, KeysPressedOnTheControlAreRecorded)
{
    TApplication application{"keycontroltests"};
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    ShortcutKey key;
    TDialog dialog(&owner, kKeyDialog);
    auto *edit = new KeyControl(&dialog, kKeyId, &key);
    ASSERT_TRUE(dialog.Create());
    QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, QStringLiteral("\x0b"));
    QCoreApplication::sendEvent(edit->GetWidget(), &control);
    QCoreApplication::sendEvent(edit->GetWidget(), &letter);
    EXPECT_EQ(key, ShortcutKey(ShortcutKey::Ctrl, 'K'));
    EXPECT_EQ(edit->GetText(), "Ctrl+K");
}
