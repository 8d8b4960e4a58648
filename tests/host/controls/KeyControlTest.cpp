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
// Drives a shortcut-key edit and checks the two results it gives: the ShortcutKey written through
// the pointer passed to its constructor, and the text shown. Each test makes an application and an
// owner window, puts the edit on a dialog by its resource id, and creates the dialog before it
// sends keys or reads results. The table-driven tests use a fresh record and dialog for each case,
// so no held modifier carries over. Window messages exercise the recording rules, and Qt key
// events check the way in from the widget.
constexpr int kKeyId = 301;
constexpr DialogItem kKeyItems[] = {{"edit", kKeyId, "", 10, 10, 80, 14, WS_TABSTOP}};
constexpr DialogResource kKeyDialog{"Shortcut", 0, 0, 120, 40, WS_POPUP | WS_CAPTION, 8, kKeyItems};

// One message of a sequence: down selects WM_KEYDOWN, otherwise WM_KEYUP, and key goes along as
// the message's first parameter. A sequence may end without a release, which is how a case leaves
// modifiers held.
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
    // Function keys have consecutive virtual-key codes, so F5 lies four after F1. The record holds
    // the function key's number, 5, together with the FunctionKey flag, and not this code.
    constexpr UINT VK_F5 = VK_F1 + 4;
    struct Case
    {
        const char *name;
        ShortcutKey start;
        std::vector<KeyEvent> keys;
        ShortcutKey expected;
        const char *text;
    };
    // Record and text are separate expectations because they may differ while modifiers are held.
    // With Ctrl+K recorded, pressing Shift shows "Shift+" but the record stays Ctrl+K; letting go
    // of modifiers without another key then empties both.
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
        // Modifiers alone are shown but never recorded: the record keeps what it held before them.
        {"modifiers alone show their prefixes", {}, {Down(VK_CONTROL), Down(VK_SHIFT)}, {}, "Ctrl+Shift+"},
        {"modifiers held after a shortcut leave it recorded",
         {ShortcutKey::Ctrl, 'K'},
         {Down(VK_SHIFT)},
         {ShortcutKey::Ctrl, 'K'},
         "Shift+"},
        {"releasing a modifier before a key drops it",
         {},
         {Down(VK_CONTROL), Down(VK_SHIFT), Up(VK_SHIFT)},
         {},
         "Ctrl+"},
        {"releasing the modifiers alone empties the record",
         {ShortcutKey::Ctrl, 'K'},
         {Down(VK_CONTROL), Up(VK_CONTROL)},
         {},
         ""},
        {"backspace empties the record", {ShortcutKey::Ctrl, 'Q'}, {Down(VK_BACK)}, {}, ""},
        {"backspace with Ctrl held empties the record",
         {ShortcutKey::Ctrl, 'Q'},
         {Down(VK_CONTROL), Down(VK_BACK)},
         {},
         ""},
        {"a digit is ignored", {}, {Down(VK_CONTROL), Down('5')}, {}, "Ctrl+"},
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
        // The modifiers held with Tab, Return or Escape were the dialog key's: the shortcut held before them
        // is shown again at once and their release changes nothing.
        {"Shift+Tab after a shortcut leaves it",
         {ShortcutKey::Ctrl, 'J'},
         {Down(VK_SHIFT), Down(VK_TAB)},
         {ShortcutKey::Ctrl, 'J'},
         "Ctrl+J"},
        {"Ctrl+Tab after a shortcut leaves it",
         {ShortcutKey::Ctrl, 'J'},
         {Down(VK_CONTROL), Down(VK_TAB), Up(VK_TAB), Up(VK_CONTROL)},
         {ShortcutKey::Ctrl, 'J'},
         "Ctrl+J"},
        {"Shift+Return after a shortcut leaves it",
         {ShortcutKey::Shift | ShortcutKey::FunctionKey, 5},
         {Down(VK_SHIFT), Down(VK_RETURN), Up(VK_RETURN), Up(VK_SHIFT)},
         {ShortcutKey::Shift | ShortcutKey::FunctionKey, 5},
         "Shift+F5"},
        {"Ctrl+Shift+Escape after a shortcut leaves it",
         {ShortcutKey::Ctrl, 'J'},
         {Down(VK_CONTROL), Down(VK_SHIFT), Down(VK_ESCAPE)},
         {ShortcutKey::Ctrl, 'J'},
         "Ctrl+J"},
        {"Shift+Tab in an empty box leaves it empty", {}, {Down(VK_SHIFT), Down(VK_TAB)}, {}, ""},
    };
    TApplication application{"keycontroltests"};
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    for (const Case &c : cases)
    {
        // The control writes through a pointer to this copy, so the case's start value stays
        // intact for the check below. Declared before the dialog, the copy also outlives it.
        ShortcutKey key = c.start;
        TDialog dialog(&owner, kKeyDialog);
        // The edit attaches to the dialog's item by id and has to exist before Create, which makes
        // the windows. The test keeps only a plain pointer and leaves the deletion to the parent
        // dialog.
        auto *edit = new KeyControl(&dialog, kKeyId, &key);
        ASSERT_TRUE(dialog.Create()) << c.name;
        // Before any key, the box has to show the starting record, so a wrong text at the end
        // comes from the keys.
        EXPECT_EQ(edit->GetText(), c.start.GetText()) << c.name;
        // Messages go straight to the control, so neither the keyboard focus nor the dialog's own
        // handling of Tab, Return and Escape takes part.
        for (const KeyEvent &e : c.keys)
            edit->SendMessage(e.down ? WM_KEYDOWN : WM_KEYUP, e.key);
        EXPECT_EQ(key, c.expected) << c.name << ": " << key.GetText().narrow();
        EXPECT_EQ(edit->GetText().narrow(), c.text) << c.name;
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
    // With Ctrl held, K arrives with the control character 0x0b as its text, K being the eleventh
    // letter. The shortcut must therefore come from the key code, since the text holds no K.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, QStringLiteral("\x0b"));
    QCoreApplication::sendEvent(edit->GetWidget(), &control);
    QCoreApplication::sendEvent(edit->GetWidget(), &letter);
    // Neither key has been released yet: the shortcut is complete as soon as the letter goes down.
    EXPECT_EQ(key, ShortcutKey(ShortcutKey::Ctrl, 'K'));
    EXPECT_EQ(edit->GetText(), "Ctrl+K");
}

// A record of Ctrl or Shift alone (an earlier version could store one) is no shortcut: the box starts empty
// and its dialog reads none from it; a record a key plays is shown as it is.
TEST(KeyControlTest, ARecordOfModifiersAloneStartsAsNone)
{
    struct Case
    {
        ShortcutKey start;
        ShortcutKey expected;
        const char *text;
    };
    // The second value of a record is its key, and 0 there means modifiers alone. Ctrl+Shift with
    // 0 must become an empty record, while Ctrl+Shift with L must come through unchanged.
    const Case cases[] = {
        {{ShortcutKey::Shift, 0}, {}, ""},
        {{ShortcutKey::Ctrl | ShortcutKey::Shift, 0}, {}, ""},
        {{ShortcutKey::Ctrl | ShortcutKey::Shift, 'L'},
         {ShortcutKey::Ctrl | ShortcutKey::Shift, 'L'},
         "Ctrl+Shift+L"},
        {{}, {}, ""},
    };
    TApplication application{"keycontroltests"};
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    for (const Case &c : cases)
    {
        ShortcutKey key = c.start;
        TDialog dialog(&owner, kKeyDialog);
        auto *edit = new KeyControl(&dialog, kKeyId, &key);
        ASSERT_TRUE(dialog.Create()) << c.start.GetText().narrow();
        // No key is sent in this test, so a changed record is the work of the control's
        // construction and the dialog's creation alone.
        EXPECT_EQ(key, c.expected) << c.start.GetText().narrow() << ": " << key.GetText().narrow();
        EXPECT_EQ(edit->GetText().narrow(), c.text) << c.start.GetText().narrow();
    }
}
