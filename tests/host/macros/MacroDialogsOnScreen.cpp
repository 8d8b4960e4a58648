// The macro menu's dialogs as their user meets them on the screen: the new-macro dialog's menu and item
// texts and its refusals, the repeat count, the message step's icon and Cancel choice, and the wait
// step's three modes, each worked with real clicks and keys through the scripted modal service.

#include "host/controls/TSpinEdit.h"
#include "host/controls/TSpinner.h"
#include "host/macros/windows/ChooseMacroDlg.h"
#include "host/macros/windows/EditActionDialog.h"
#include "host/macros/windows/MacroMessageDlg.h"
#include "host/macros/windows/MacroWaitDlg.h"
#include "host/macros/windows/NewMacroDlg.h"
#include "host/macros/windows/RepeatMacroDlg.h"
#include "host/macros/windows/WindowMacroDialogs.h"
#include "host/menus/ZAFMenu.h"
#include "tests/host/macros/FakeAdjusters.h"
#include "tests/host/macros/MacroTestSupport.h"
#include "tests/kscore/dialogs/DialogTestSupport.h"
#include "tests/platform/owl/ServerInput.h"
#include "tests/platform/owl/Typing.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace macrotest;

namespace {
using MacroDialogsOnScreen = DialogTest;

// The texts of the message boxes shown, each in brackets.
std::string Said(const ScriptedModalResponder &script)
{
    // A blank follows each bracketed text, the last one too, so one box gives "[text] " and none
    // gives an empty string. Comparisons with the result must include that final blank.
    std::string said;
    for (const MessageBoxRequest &box : script.MessageBoxes())
        said += "[" + box.text.narrow() + "] ";
    return said;
}

// Makes a macro through the framework, gives it a menu path and adds one message for each step.
// With steps at 2 the messages are made from 0x80030001 and 0x80030002, so no two steps are alike.
COMPtr<IMacro> NewMacro(const char *path, int steps)
{
    COMPtr<IMacro> macro;
    Framework()->CreateInstance(nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid());
    ORX::String menuPath(path);
    QueryAs<IModifyMacro>(macro.get())->SetMenuPath(&menuPath);
    COMPtr<IMessageContainer> list = QueryAs<IMessageContainer>(macro.get());
    for (int i = 0; i < steps; ++i)
        list->Add(MakeMessage(0x80030001 + i).get());
    return macro;
}

// Reads the path back from the macro itself, so a test sees what the dialog stored and not what
// its fields show.
std::string PathOf(IMacro *macro)
{
    ORX::String path;
    macro->GetMenuPath(&path);
    return path.narrow();
}

// The control must exist, as its widget is used without a null check.
bool Enabled(TDialog &dialog, int id)
{
    return dialog.GetDlgItemWidget(id)->isEnabled();
}

// Builds a menu bar with three top-level menus. The new-macro dialog is expected to list just
// their first path parts without the ampersand: "File", "Edit" and "Tools".
COMPtr<ZAFMenu> MainMenus()
{
    COMPtr<ZAFMenu> menu(new ZAFMenu);
    menu->AddItem(u"&File|New", nullptr);
    menu->AddItem(u"&Edit|Undo", nullptr);
    menu->AddItem(u"Tools|Macros|Start Recording", nullptr);
    return menu;
}

// Each case opens the dialog on a fresh macro, checks the opening fields, types, presses one
// button and then compares the result, the stored path and the message boxes. A refused OK must
// leave both the dialog open and the path unchanged.
TEST_F(MacroDialogsOnScreen, NewMacroShowsTheRecordingsPathAndNamesTheMacroOnlyWithVisibleTexts)
{
    struct Case
    {
        const char *name;
        const char *path;
        // Null here or in item means that the field is left as the dialog filled it.
        const char *menu;
        const char *item;
        int button;
        // What Execute returns in the end. For a refused OK this is IDCANCEL, because the case
        // then leaves the dialog by Cancel.
        int result;
        // The expected message box text; an empty string means that no box may appear.
        const char *said;
        const char *after;
    };
    const Case cases[] = {
        {"menu and item typed", "Macro|", "Show", "Go", IDOK, IDOK, "", "Show|Go"},
        {"two blanks for the menu", "Macro|", "  ", "Go", IDOK, IDCANCEL,
         "Require visible menu name for new macro.", "Macro|"},
        {"blanks for the item", "Macro|", "Show", "   ", IDOK, IDCANCEL,
         "Require visible menu entry name for new macro.", "Macro|"},
        {"discard", "Macro|", "Show", "Go", NewMacroDlgId::Discard, NewMacroDlg::kDiscard, "", "Macro|"},
        {"cancel", "Macro|", "Show", "Go", IDCANCEL, IDCANCEL, "", "Macro|"},
        {"a path without a bar fills both", "Lights", nullptr, nullptr, IDOK, IDOK, "", "Lights|Lights"},
    };
    COMPtr<ZAFMenu> menus = MainMenus();
    for (const Case &c : cases)
    {
        ScopedModalResponder scope(script);
        COMPtr<IMacro> macro = NewMacro(c.path, 2);
        // The work is queued here and runs later, inside Execute, while the dialog is open. A
        // failed ASSERT in it leaves only the lambda, not the test.
        script.WorkDialog([&](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            auto *menu = qobject_cast<QComboBox *>(dialog.GetDlgItemWidget(NewMacroDlgId::MenuName));
            ASSERT_NE(menu, nullptr);
            std::vector<std::string> listed;
            for (int i = 0; i < menu->count(); ++i)
                listed.push_back(menu->itemText(i).toStdString());
            EXPECT_EQ(listed, (std::vector<std::string>{"File", "Edit", "Tools"})) << c.name;
            const std::string path = c.path;
            const std::size_t bar = path.find('|');
            // "Macro|" has its bar at 5, which gives the menu "Macro" and an empty item. "Lights"
            // has none, so substr takes the whole text for the menu and the check below expects it
            // as the item too.
            EXPECT_EQ(dialog.GetDlgItemText(NewMacroDlgId::MenuName).narrow(), path.substr(0, bar)) << c.name;
            EXPECT_EQ(dialog.GetDlgItemText(NewMacroDlgId::ItemText).narrow(),
                      bar == std::string::npos ? path : path.substr(bar + 1))
                << c.name;
            // The step count beside "Steps:", the stored size beside "Size:".
            EXPECT_EQ(dialog.GetDlgItemText(NewMacroDlgId::Steps).narrow(), "2") << c.name;
            EXPECT_GT(std::stoi(dialog.GetDlgItemText(NewMacroDlgId::Size).narrow()), 2) << c.name;
            // With "Macro|" the item starts empty and OK is disabled; "Lights" fills both fields,
            // so OK is enabled from the start.
            EXPECT_EQ(Enabled(dialog, IDOK), bar == std::string::npos) << c.name;
            if (c.menu)
            {
                EXPECT_TRUE(TypeInto(dialog, NewMacroDlgId::MenuName, c.menu)) << c.name;
            }
            if (c.item)
            {
                EXPECT_TRUE(TypeInto(dialog, NewMacroDlgId::ItemText, c.item)) << c.name;
            }
            // Blanks count as text for the button, so OK is enabled even in the two cases that are
            // refused. The check for visible text comes only when OK is clicked.
            EXPECT_TRUE(Enabled(dialog, IDOK)) << c.name;
            // Only the first case meets all three conditions, so the picture is taken once, with
            // both fields typed.
            if (c.button == IDOK && c.result == IDOK && c.menu)
            {
                EXPECT_TRUE(SavePicture(dialog, "new-macro"));
            }
            Click(dialog, c.button);
            // A refused OK keeps the dialog running, so the case has to cancel it, or Execute
            // would not return.
            if (c.result == IDCANCEL && c.button == IDOK)
            {
                EXPECT_FALSE(dialog.IsModalEnded()) << c.name;
                Click(dialog, IDCANCEL);
            }
        });
        // The answer must be queued before Execute, since the box appears while Execute is still
        // running.
        if (*c.said)
            script.AnswerMessageBox(IDOK);
        NewMacroDlg dialog(&owner, macro.get(), menus.get());
        EXPECT_EQ(dialog.Execute(), c.result) << c.name;
        EXPECT_EQ(PathOf(macro.get()), c.after) << c.name;
        EXPECT_EQ(Said(script), *c.said ? "[" + std::string(c.said) + "] " : "") << c.name;
        // Starts the next case with a fresh script, so that Said finds only that case's boxes.
        script = ScriptedModalResponder();
    }
}

// Follows the OK button through one dialog session, from an empty item through a typed, cleared
// and retyped one, and then checks that the chosen menu, the item and the recorded key all reach
// the macro.
TEST_F(MacroDialogsOnScreen, NewMacrosOkFollowsTheTextsAndAChosenMenuNeedsAnItem)
{
    COMPtr<ZAFMenu> menus = MainMenus();
    // The path ends in its bar, so the item field opens empty and OK starts disabled.
    COMPtr<IMacro> macro = NewMacro("Macro|", 1);
    ScopedModalResponder scope(script);
    script.WorkDialog([&](TDialog &dialog) {
        ASSERT_TRUE(Present(dialog));
        EXPECT_FALSE(Enabled(dialog, IDOK));
        EXPECT_TRUE(TypeInto(dialog, NewMacroDlgId::ItemText, "Go"));
        EXPECT_TRUE(Enabled(dialog, IDOK));
        EXPECT_TRUE(TypeInto(dialog, NewMacroDlgId::ItemText, ""));
        EXPECT_FALSE(Enabled(dialog, IDOK)) << "cleared item";
        // Choosing a menu from the list while the item is empty leaves OK disabled.
        EXPECT_TRUE(PressDown(dialog, NewMacroDlgId::MenuName, 1));
        // One press of Down lands on the second menu of the list, although the opening text
        // "Macro" is not one of them.
        EXPECT_EQ(dialog.GetDlgItemText(NewMacroDlgId::MenuName).narrow(), "Edit");
        EXPECT_FALSE(Enabled(dialog, IDOK)) << "chosen menu";
        EXPECT_TRUE(TypeInto(dialog, NewMacroDlgId::ItemText, "Undo twice"));
        // The key control records Ctrl+Shift+F5.
        Click(dialog, NewMacroDlgId::Key);
        // The key goes to whichever control has the focus, so the click on the key control has to
        // come first.
        EXPECT_TRUE(Strike({Press(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier)}));
        Click(dialog, IDOK);
    });
    NewMacroDlg dialog(&owner, macro.get(), menus.get());
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(PathOf(macro.get()), "Edit|Undo twice");
    DWORD accelerator = 0;
    macro->GetAccelerator(&accelerator);
    // The macro keeps the shortcut as a packed DWORD; ShortcutKey unpacks it so that modifiers and
    // text can be checked apart.
    const ShortcutKey key = ShortcutKey::FromAccelerator(accelerator);
    // The mask leaves other modifier bits out of the comparison; the text check below covers the
    // whole key.
    EXPECT_EQ(key.Modifiers() & (ShortcutKey::Ctrl | ShortcutKey::Shift),
              ShortcutKey::Ctrl | ShortcutKey::Shift);
    EXPECT_EQ(key.GetText().narrow(), "Ctrl+Shift+F5");
    EXPECT_TRUE(script.Surprises().empty());
}

// ChooseMacro returns the index of the chosen name, or -1 when the user cancels. The cases reach
// OK by button, double-click and Return, and the last one shows that a clicked row does not
// survive Cancel.
TEST_F(MacroDialogsOnScreen, MacroViewAsksWhichMacroByItsMenuPath)
{
    // How the user answers: "ok" at once, "click N" then OK, "double-click N", "down N" then Return,
    // "cancel".
    struct Case
    {
        const char *answer;
        // The row to click, or the number of Down presses; "ok" and "cancel" do not act on it.
        int row;
        int expected;
    };
    const Case cases[] = {
        {"ok", 0, 0},   {"click", 2, 2},   {"double-click", 1, 1},
        {"down", 2, 2}, {"cancel", 0, -1}, {"click", 1, -1},
    };
    const std::vector<ORX::String> names = {ORX::String("Show|Go"), ORX::String("Show|Back"),
                                            ORX::String("Cues|Fade")};
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        // Two cases answer "click" with different endings, so the position in the table, not the
        // answer, decides which one cancels.
        const Case &c = cases[i];
        // The last case clicks a row, then cancels.
        const bool cancelAfter = i + 1 == std::size(cases);
        ScopedModalResponder scope(script);
        script.WorkDialog([&](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            auto *list = qobject_cast<QListWidget *>(dialog.GetDlgItemWidget(ChooseMacroDlgId::List));
            ASSERT_NE(list, nullptr);
            std::vector<std::string> shown;
            for (int row = 0; row < list->count(); ++row)
                shown.push_back(list->item(row)->text().toStdString());
            EXPECT_EQ(shown, (std::vector<std::string>{"Show|Go", "Show|Back", "Cues|Fade"})) << c.answer;
            // The first row is current at the start, which is why OK at once gives 0 and two Down
            // presses give 2.
            EXPECT_EQ(list->currentRow(), 0) << c.answer;
            // visualItemRect is in viewport coordinates, so the clicks below go to the viewport
            // and not to the list widget.
            const QPoint at = list->visualItemRect(list->item(c.row)).center();
            const std::string answer = c.answer;
            if (answer == "click")
            {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                if (c.row == 2)
                {
                    EXPECT_TRUE(SavePicture(dialog, "macro-view-choice"));
                }
                Click(dialog, cancelAfter ? IDCANCEL : IDOK);
            }
            else if (answer == "double-click")
            {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                // No button is pressed afterwards: the double-click alone has to accept the row
                // and end the dialog.
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            }
            else if (answer == "down")
            {
                // The list needs the focus before the keys are sent; Return then has to accept the
                // row just as OK would.
                list->setFocus();
                for (int step = 0; step < c.row; ++step)
                    QTest::keyClick(list, Qt::Key_Down);
                QTest::keyClick(list, Qt::Key_Return);
            }
            else
                Click(dialog, answer == "ok" ? IDOK : IDCANCEL);
        });
        WindowMacroDialogs dialogs;
        EXPECT_EQ(dialogs.ChooseMacro(owner.GetHandle(), names), c.expected) << c.answer << " " << c.row;
        EXPECT_TRUE(script.Finished()) << c.answer << " " << c.row;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// The dialog opens on the caller's count and writes it back only on OK. An empty field is accepted
// and gives 0, while 7 followed by Cancel leaves the count at 2.
TEST_F(MacroDialogsOnScreen, RepeatCountIsReadAsItsLeadingDigits)
{
    struct Case
    {
        // Null leaves the opening text alone, whereas an empty string clears the field.
        const char *typed;
        int button;
        int expected;
    };
    const Case cases[] = {
        {nullptr, IDOK, 2}, {"", IDOK, 0}, {"12", IDOK, 12}, {"0", IDOK, 0}, {"7", IDCANCEL, 2}};
    for (const Case &c : cases)
    {
        ScopedModalResponder scope(script);
        script.WorkDialog([&](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            EXPECT_EQ(dialog.GetDlgItemText(RepeatMacroDlgId::Count).narrow(), "2");
            if (c.typed)
            {
                EXPECT_TRUE(TypeInto(dialog, RepeatMacroDlgId::Count, c.typed));
            }
            if (c.typed && std::string(c.typed) == "12")
            {
                EXPECT_TRUE(SavePicture(dialog, "macro-repeat"));
            }
            Click(dialog, c.button);
        });
        // This 2 is what the field is expected to show at first, and what must still be there
        // after Cancel.
        DWORD count = 2;
        WindowMacroDialogs dialogs;
        EXPECT_EQ(dialogs.RunRepeatDialog(owner.GetHandle(), count), c.button == IDOK)
            << (c.typed ? c.typed : "-");
        EXPECT_EQ(count, static_cast<DWORD>(c.expected)) << (c.typed ? c.typed : "-");
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// Clicking an icon must act like clicking its radio button, and exactly one button may be checked
// afterwards. OK then writes the text, the icon and the Cancel choice to the record.
TEST_F(MacroDialogsOnScreen, MessageStepTakesTheTextTheClickedIconAndShowCancel)
{
    using namespace MacroMessageDlgId;
    struct Case
    {
        const char *name;
        // The control to click, an icon or a radio button; 0 clicks none and keeps the opening
        // choice.
        int click;
        bool cancel;
        DWORD icon;
    };
    const Case cases[] = {
        {"defaults", 0, false, MacroMessageIcon::Exclamation},
        {"the right-hand icon and Cancel", StopIcon, true, MacroMessageIcon::Stop},
        {"the middle radio button", InformationRadio, false, MacroMessageIcon::Information},
        {"the left icon after another", WarningIcon, true, MacroMessageIcon::Exclamation},
    };
    for (const Case &c : cases)
    {
        ScopedModalResponder scope(script);
        script.WorkDialog([&](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            EXPECT_EQ(dialog.IsDlgButtonChecked(WarningRadio), BST_CHECKED) << c.name;
            EXPECT_EQ(dialog.IsDlgButtonChecked(ShowCancel), BST_UNCHECKED) << c.name;
            EXPECT_TRUE(dialog.GetDlgItemText(Text).empty()) << c.name;
            EXPECT_TRUE(TypeInto(dialog, Text, "Ready for act two?")) << c.name;
            // The warning choice is already set when the dialog opens, so another icon is clicked
            // first. Otherwise the click on the left icon would prove nothing.
            if (c.click == WarningIcon)
                Click(dialog, StopIcon);
            if (c.click)
                Click(dialog, c.click);
            if (c.cancel)
                Click(dialog, ShowCancel);
            // Adds one for each checked button, so both no choice and a double choice fail the
            // check.
            int checked = 0;
            for (int radio : {WarningRadio, InformationRadio, StopRadio})
                checked += dialog.IsDlgButtonChecked(radio) == BST_CHECKED;
            EXPECT_EQ(checked, 1) << c.name;
            if (c.click == StopIcon)
            {
                EXPECT_TRUE(SavePicture(dialog, "macro-message"));
            }
            Click(dialog, IDOK);
        });
        MacroMessageBoxData data;
        // The dialog opens on the warning button although the record says 7, and OK replaces that
        // 7 with the icon of the checked button.
        data.icon = 7;
        WindowMacroDialogs dialogs;
        EXPECT_TRUE(dialogs.RunMessageDialog(owner.GetHandle(), data)) << c.name;
        EXPECT_EQ(data.text.narrow(), "Ready for act two?") << c.name;
        EXPECT_EQ(data.icon, c.icon) << c.name;
        EXPECT_EQ(data.showCancel, c.cancel ? 1u : 0u) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// Each case picks a mode, checks which fields that mode shows, fills them and compares the
// seconds. The result is a duration for WaitFor, a time of day counted from midnight for
// WaitUntil, and the interval's length for WaitUntilNext.
TEST_F(MacroDialogsOnScreen, WaitStepTakesTheSecondsOfEachMode)
{
    using namespace MacroWaitDlgId;
    struct Case
    {
        const char *name;
        // Presses of Down in the mode list, from "Wait For" at 0 through WaitUntil at 1 to
        // WaitUntilNext at 2.
        int modeDowns;
        const char *hours;
        const char *minutes;
        const char *seconds;
        int amPmDowns;
        // Presses of Down in the interval list: none leaves one minute, which is 60 seconds, and
        // four reach a quarter of an hour, which is 900.
        int intervalDowns;
        DWORD mode;
        double expected;
    };
    // Worked values: 1 h 30 min 15 s is 3600 + 1800 + 15 = 5415. 7:05 PM is 19 * 3600 + 5 * 60 =
    // 68700. Twelve o'clock is the special hour, being 0 with AM and 12 * 3600 = 43200 with PM.
    const Case cases[] = {
        {"OK at once", 0, nullptr, nullptr, nullptr, 0, 0, MacroWaitData::WaitFor, 1},
        {"for 1 h 30 min 15 s", 0, "1", "30", "15", 0, 0, MacroWaitData::WaitFor, 5415},
        {"until 7:05:00 PM", 1, "7", "5", "0", 1, 0, MacroWaitData::WaitUntil, 68700},
        {"until 12:00:00 AM", 1, "12", "0", "0", 0, 0, MacroWaitData::WaitUntil, 0},
        {"until 12:00:00 PM", 1, "12", "0", "0", 1, 0, MacroWaitData::WaitUntil, 43200},
        {"until the next quarter hour", 2, nullptr, nullptr, nullptr, 0, 4, MacroWaitData::WaitUntilNext,
         900},
        {"until the next minute", 2, nullptr, nullptr, nullptr, 0, 0, MacroWaitData::WaitUntilNext, 60},
    };
    // The format is fixed here and passed in, so the expected AM and PM texts are the ones set
    // below.
    MacroTimeFormat format;
    format.am = ORX::String("AM");
    format.pm = ORX::String("PM");
    format.uses24HourClock = false;
    for (const Case &c : cases)
    {
        ScopedModalResponder scope(script);
        script.WorkDialog([&](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            auto shown = [&dialog](int id) { return dialog.GetDlgItemWidget(id)->isVisible(); };
            // The opening state is the same in every case: waiting for one second, with hours and
            // minutes empty. That is why OK at once gives 1.
            EXPECT_EQ(dialog.GetDlgItemText(Mode).narrow(), "Wait For") << c.name;
            EXPECT_EQ(dialog.GetDlgItemText(Seconds).narrow(), "1") << c.name;
            EXPECT_TRUE(dialog.GetDlgItemText(Hours).empty()) << c.name;
            EXPECT_TRUE(dialog.GetDlgItemText(Minutes).empty()) << c.name;
            EXPECT_FALSE(shown(ShowDialog)) << c.name;
            EXPECT_FALSE(shown(AmPm)) << c.name;
            EXPECT_FALSE(shown(Interval)) << c.name;
            if (c.modeDowns)
            {
                EXPECT_TRUE(PressDown(dialog, Mode, c.modeDowns)) << c.name;
            }
            // Hours serve both a duration and a time of day, so they disappear only when waiting
            // for the next interval.
            EXPECT_EQ(shown(Hours), c.mode != MacroWaitData::WaitUntilNext) << c.name;
            // The spin edits' arrows show and hide with their fields.
            auto *hours = dynamic_cast<TSpinEdit *>(dialog.ChildWithId(Hours));
            ASSERT_NE(hours, nullptr);
            EXPECT_EQ(hours->GetSpinner()->GetWidget()->isVisible(), c.mode != MacroWaitData::WaitUntilNext)
                << c.name;
            EXPECT_EQ(shown(AmPm), c.mode == MacroWaitData::WaitUntil) << c.name;
            EXPECT_EQ(shown(Interval), c.mode == MacroWaitData::WaitUntilNext) << c.name;
            EXPECT_EQ(shown(Example), c.mode == MacroWaitData::WaitUntilNext) << c.name;
            if (c.mode == MacroWaitData::WaitUntil)
            {
                // WaitUntil opens on AM, so the midnight case needs no key and a single Down is
                // enough for PM.
                EXPECT_EQ(dialog.GetDlgItemText(AmPm).narrow(), "AM") << c.name;
            }
            if (c.hours)
            {
                EXPECT_TRUE(TypeInto(dialog, Hours, c.hours)) << c.name;
            }
            if (c.minutes)
            {
                EXPECT_TRUE(TypeInto(dialog, Minutes, c.minutes)) << c.name;
            }
            if (c.seconds)
            {
                EXPECT_TRUE(TypeInto(dialog, Seconds, c.seconds)) << c.name;
            }
            if (c.amPmDowns)
            {
                // The down arrow steps the list edit to its next item.
                Click(dialog, AmPm);
                EXPECT_TRUE(Strike({Press(Qt::Key_Down)})) << c.name;
                EXPECT_EQ(dialog.GetDlgItemText(AmPm).narrow(), "PM") << c.name;
            }
            if (c.intervalDowns)
            {
                EXPECT_TRUE(PressDown(dialog, Interval, c.intervalDowns)) << c.name;
            }
            if (c.mode == MacroWaitData::WaitUntilNext)
            {
                // The example starts at 11:00 and adds the interval twice, so 900 seconds give
                // 11:15 and 11:30, and 60 seconds give 11:01 and 11:02.
                const std::string example = dialog.GetDlgItemText(Example).narrow();
                EXPECT_EQ(example, c.expected == 900
                                       ? "For Example: 11:00:00.00 AM, 11:15:00.00 AM and 11:30:00.00 AM"
                                       : "For Example: 11:00:00.00 AM, 11:01:00.00 AM and 11:02:00.00 AM")
                    << c.name;
                if (c.expected == 900)
                {
                    EXPECT_TRUE(SavePicture(dialog, "macro-wait-next"));
                }
            }
            if (c.amPmDowns)
            {
                EXPECT_TRUE(SavePicture(dialog, "macro-wait-until"));
            }
            Click(dialog, IDOK);
        });
        // The record starts with values that the checks on seconds, secondComponent and showDialog
        // do not accept, so passing them shows that OK wrote these fields.
        MacroWaitData data{-1, -1, 9, 1};
        EXPECT_EQ(RunMacroWaitDlg(&owner, &data, format), IDOK) << c.name;
        EXPECT_EQ(data.mode, c.mode) << c.name;
        EXPECT_EQ(data.seconds, c.expected) << c.name;
        EXPECT_EQ(data.secondComponent, 0.0) << c.name;
        EXPECT_EQ(data.showDialog, 0u) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// Cancel must make each run function return false and leave the caller's record alone. The values
// set beforehand differ from what the dialogs open with, so an unwanted write would show.
TEST_F(MacroDialogsOnScreen, ACancelledStepDialogLeavesTheRecordAsItWas)
{
    ScopedModalResponder scope(script);
    // Both pieces of work are queued ahead: the first serves the wait dialog and the second the
    // message dialog.
    for (int i = 0; i < 2; ++i)
        script.WorkDialog([](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            Click(dialog, IDCANCEL);
        });
    WindowMacroDialogs dialogs;
    MacroWaitData wait{5, 6, 1, 1};
    EXPECT_FALSE(dialogs.RunWaitDialog(owner.GetHandle(), wait));
    EXPECT_EQ(wait.seconds, 5);
    EXPECT_EQ(wait.mode, 1u);
    MacroMessageBoxData message;
    message.text = ORX::String("kept");
    EXPECT_FALSE(dialogs.RunMessageDialog(owner.GetHandle(), message));
    EXPECT_EQ(message.text.narrow(), "kept");
    EXPECT_TRUE(script.Surprises().empty());
}
} // namespace

namespace {
// Runs the dialog twice over the same five adjusters, making the same edits each time. Cancel must
// leave every adjuster as it was, and OK must pass on each edit in the way its kind of control
// needs: as text, as a checked state or as a selected choice.
TEST_F(MacroDialogsOnScreen, EditActionShowsARowAParameterAndOkHandsTheControlsToTheAdjusters)
{
    macrotest::FakeAdjusterFactory adjusters;
    // Makes an adjuster with its starting text. The factory must outlive the lambda, which holds
    // it by reference.
    auto make = [&adjusters](const char *spec, const char *text) {
        COMPtr<IAdjuster> adjuster;
        adjusters.CreateAdjusterFromSpec(ORX::String(spec), 0, 1, adjuster.put());
        adjuster->SetText(ORX::String(text), 1);
        return adjuster;
    };
    COMPtr<IAdjuster> cue = make("SADJ", "12");
    COMPtr<IAdjuster> fade = make("IADJ(0,255)", "3");
    COMPtr<IAdjuster> armed = make("BADJ", "0");
    COMPtr<IAdjuster> mode = make("DISC", "");
    // A new "DISC" adjuster has no selection, so the first choice, "Ten" with data 10, is selected
    // here for the dialog to show.
    mode->SelectIndex(0);
    COMPtr<IAdjuster> note = make("SADJ", "read only");
    const std::vector<MacroStepParamRow> rows = {
        {ORX::String("Cue"), MessageParamControl::Edit, cue.get()},
        {ORX::String("Fade"), MessageParamControl::Spinner, fade.get()},
        {ORX::String("Armed"), MessageParamControl::CheckBox, armed.get()},
        {ORX::String("Mode"), MessageParamControl::ComboBox, mode.get()},
        {ORX::String("Note"), MessageParamControl::Static, note.get()},
    };
    // Cancel has to come first: the opening checks expect 12, 3 and "Ten", and after an OK the
    // adjusters would hold 14, 40 and "Thirty".
    for (int button : {IDCANCEL, IDOK})
    {
        ScopedModalResponder scope(script);
        script.WorkDialog([button](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            EXPECT_EQ(std::string(dialog.GetResource().caption), "Edit Action");
            // Controls are numbered by row from this id, so first + 3 is the combo box of the
            // fourth row, "Mode".
            const int first = EditActionDialog::kFirstControlId;
            EXPECT_EQ(dialog.GetDlgItemText(first).narrow(), "12");
            EXPECT_EQ(dialog.GetDlgItemText(first + 1).narrow(), "3");
            EXPECT_EQ(dialog.GetDlgItemText(first + 4).narrow(), "read only");
            auto *list = qobject_cast<QComboBox *>(dialog.GetDlgItemWidget(first + 3));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->currentText().toStdString(), "Ten");
            EXPECT_TRUE(TypeInto(dialog, first, "14"));
            EXPECT_TRUE(TypeInto(dialog, first + 1, "40"));
            // The box starts unchecked from the text "0", so one click checks it and OK makes the
            // adjuster read 1.
            Click(dialog, first + 2);
            // Two presses go from "Ten" past "Twenty" to "Thirty", whose data is the 30 expected
            // after OK.
            EXPECT_TRUE(PressDown(dialog, first + 3, 2));
            if (button == IDOK)
            {
                EXPECT_TRUE(SavePicture(dialog, "edit-action"));
            }
            Click(dialog, button);
        });
        EXPECT_EQ(RunEditActionDialog(owner.GetHandle(), rows), button == IDOK);
        ORX::String text;
        cue->GetText(&text);
        EXPECT_EQ(text.narrow(), button == IDOK ? "14" : "12");
        fade->GetText(&text);
        EXPECT_EQ(text.narrow(), button == IDOK ? "40" : "3");
        // GetDouble parses the adjuster's text, so this check holds whether the dialog stored the
        // state as a number or as its text.
        EXPECT_EQ(armed->GetDouble(), button == IDOK ? 1.0 : 0.0);
        DWORD data = 0;
        mode->GetSelectedData(&data);
        EXPECT_EQ(data, button == IDOK ? 30u : 10u);
        // The static row has no input, so its text must be the same after OK as after Cancel.
        note->GetText(&text);
        EXPECT_EQ(text.narrow(), "read only");
    }
    EXPECT_TRUE(script.Surprises().empty());
}
// The dialog opens with the keyboard in its first row that takes input, its text selected: a value typed at
// once through the X server replaces it, and Return hands it over with OK. A read-only first row is passed
// by.
TEST_F(MacroDialogsOnScreen, EditActionOpensOnItsFirstFieldSoTheValueTypedReplacesIt)
{
    macrotest::FakeAdjusterFactory adjusters;
    auto make = [&adjusters](const char *spec, const char *text) {
        COMPtr<IAdjuster> adjuster;
        adjusters.CreateAdjusterFromSpec(ORX::String(spec), 0, 1, adjuster.put());
        adjuster->SetText(ORX::String(text), 1);
        return adjuster;
    };
    COMPtr<IAdjuster> note = make("SADJ", "read only");
    COMPtr<IAdjuster> cue = make("SADJ", "12");
    COMPtr<IAdjuster> fade = make("IADJ(0,255)", "3");
    // The read-only row comes first on purpose: the first field to take input is then the second
    // row, with the id kFirstControlId + 1.
    const std::vector<MacroStepParamRow> rows = {
        {ORX::String("Note"), MessageParamControl::Static, note.get()},
        {ORX::String("Cue"), MessageParamControl::Edit, cue.get()},
        {ORX::String("Fade"), MessageParamControl::Spinner, fade.get()},
    };
    ScopedModalResponder scope(script);
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(Present(dialog));
        QWidget *field = dialog.GetDlgItemWidget(EditActionDialog::kFirstControlId + 1);
        // Focus arrives through the window system some time after the dialog is shown, so the test
        // waits for it; keys sent too early could go elsewhere.
        ASSERT_TRUE(RunUntil([field] { return QApplication::focusWidget() == field; }))
            << "the keyboard is not in the first field";
        // Nothing is clicked or cleared beforehand, so the field reads "15" only if the old "12"
        // was selected; otherwise the digits would join it.
        ASSERT_TRUE(TypeThroughServer("15"));
        // Waits until the typed text has arrived before Return is sent, so that OK cannot read a
        // half-typed value.
        ASSERT_TRUE(RunUntil([&dialog] {
            return dialog.GetDlgItemText(EditActionDialog::kFirstControlId + 1).narrow() == "15";
        })) << dialog.GetDlgItemText(EditActionDialog::kFirstControlId + 1).narrow();
        ASSERT_TRUE(PressThroughServer("Return"));
        ASSERT_TRUE(RunUntil([&dialog] { return dialog.IsModalEnded(); }));
    });
    EXPECT_TRUE(RunEditActionDialog(owner.GetHandle(), rows));
    ORX::String text;
    cue->GetText(&text);
    EXPECT_EQ(text.narrow(), "15");
    fade->GetText(&text);
    // The row that was not edited has to come through OK with its old value.
    EXPECT_EQ(text.narrow(), "3");
    EXPECT_TRUE(script.Surprises().empty());
}

// The icon chosen with the X server's own pointer and keyboard: the group box drawn over the icons and
// their radio buttons lets the clicks through, the three buttons are one group across the icons between
// them, and the arrow keys step round it.
TEST_F(MacroDialogsOnScreen, MessageStepIconIsChosenByClicksAndArrowKeysThroughTheWindowSystem)
{
    using namespace MacroMessageDlgId;
    struct Case
    {
        const char *name;
        // Controls clicked in this order; the last click also decides where the arrow keys start
        // from.
        std::vector<int> clicks;
        // Key names separated by blanks, pressed after the clicks; an empty string presses none.
        const char *keys;
        int checked;
        DWORD icon;
    };
    // The buttons stand in the order warning, information, stop. Right twice from the first
    // reaches the last, and Left from the first wraps round to the last as well.
    const Case cases[] = {
        {"the middle radio button", {InformationRadio}, "", InformationRadio, MacroMessageIcon::Information},
        {"the right-hand radio button", {StopRadio}, "", StopRadio, MacroMessageIcon::Stop},
        {"the right-hand icon, then the left one",
         {StopIcon, WarningIcon},
         "",
         WarningRadio,
         MacroMessageIcon::Exclamation},
        {"Right from the left button",
         {WarningRadio},
         "Right",
         InformationRadio,
         MacroMessageIcon::Information},
        {"Right twice", {WarningRadio}, "Right Right", StopRadio, MacroMessageIcon::Stop},
        {"Left goes round", {WarningRadio}, "Left", StopRadio, MacroMessageIcon::Stop},
    };
    for (const Case &c : cases)
    {
        ScopedModalResponder scope(script);
        // Declared outside the work so that it can still be compared after the dialog has closed.
        std::vector<int> checked;
        script.WorkDialog([&](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            for (int id : c.clicks)
                ASSERT_TRUE(ClickThroughServer(dialog.GetDlgItemWidget(id))) << c.name;
            if (*c.keys)
            {
                ASSERT_TRUE(PressThroughServer(c.keys)) << c.name;
            }
            // Input through the server arrives later, so the state is waited for. A miss is only
            // an EXPECT, which lets the work go on to click OK and close the dialog.
            EXPECT_TRUE(RunUntil([&] { return dialog.IsDlgButtonChecked(c.checked) == BST_CHECKED; }))
                << c.name;
            // Gathers every checked button and not just the expected one, so two buttons checked
            // together make the comparison after the dialog fail.
            for (int radio : {WarningRadio, InformationRadio, StopRadio})
                if (dialog.IsDlgButtonChecked(radio) == BST_CHECKED)
                    checked.push_back(radio);
            ASSERT_TRUE(ClickThroughServer(dialog.GetDlgItemWidget(IDOK))) << c.name;
            EXPECT_TRUE(RunUntil([&] { return dialog.IsModalEnded(); })) << c.name;
        });
        MacroMessageBoxData data;
        WindowMacroDialogs dialogs;
        EXPECT_TRUE(dialogs.RunMessageDialog(owner.GetHandle(), data)) << c.name;
        EXPECT_EQ(checked, std::vector<int>{c.checked}) << c.name << ": the buttons checked together";
        EXPECT_EQ(data.icon, c.icon) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

} // namespace
