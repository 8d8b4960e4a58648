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
