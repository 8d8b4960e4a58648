// The response tables of the core's windows that exist: each answers the window messages, commands and
// control notifications its window reacts to, through its own entries or its base class's (OK and Cancel
// of every dialog come from the dialog base).

#include "kscore/dialogs/ObjectsDialog.h"
#include "kscore/dialogs/RecordDialog.h"
#include "kscore/dialogs/TextStringDialog.h"
#include "kscore/document/cues/pages/CuePropertiesPage.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/lib/windows/ButtonWindow.h"
#include "kscore/lib/windows/ContainerList.h"
#include "kscore/lib/windows/HyperlinkControl.h"
#include "kscore/lib/windows/WindowsTimer.h"
#include "kscore/module/AboutDialog.h"
#include "kscore/module/SplashWindow.h"
#include "kscore/windows/HotKeyWindow.h"
#include "platform/owl/SystemHotKeys.h"
#include "zaf/client/windows/ClientSite.h"

#include <gtest/gtest.h>

namespace {
using Kind = TResponseEntry::Kind;
using TableOf = const TResponseTable &(*)();

// One question put to a response table. The message decides which other fields count: for
// WM_COMMAND and WM_NOTIFY the id and code are looked up, for any other message they stay 0 and
// are not read.
struct Entry
{
    // A window message (0 for WM_COMMAND and WM_NOTIFY entries), or the control's id and notification code.
    UINT message;
    UINT id;
    UINT code;
};
constexpr Entry Message(UINT message)
{
    return {message, 0, 0};
}
// WM_COMMAND from a menu, accelerator or button with the id.
constexpr Entry Command(UINT id)
{
    // BN_CLICKED is 0, which is also the code a menu choice carries, and it is the one value for
    // which Answers accepts an entry of kind Command.
    return {WM_COMMAND, id, BN_CLICKED};
}
constexpr Entry ChildNotify(UINT id, UINT code)
{
    return {WM_COMMAND, id, code};
}
constexpr Entry Notify(UINT id, UINT code)
{
    return {WM_NOTIFY, id, code};
}

// Turns the question into the kind of lookup that suits its message and tells only whether an
// entry was found. No handler is run, so no window has to exist.
bool Answers(const TResponseTable &table, const Entry &entry)
{
    switch (entry.message)
    {
    case WM_COMMAND:
        // A click can be answered in two ways: by a child notification entry with this id and
        // code, or by a command entry, which is looked up by the id alone. For another code, such
        // as CBN_KILLFOCUS, only the first lookup counts, so a command entry with the same id
        // cannot stand in for a missing notification entry.
        return table.Find(Kind::ChildNotify, WM_COMMAND, entry.id, entry.code) ||
               (entry.code == BN_CLICKED && table.Find(Kind::Command, WM_COMMAND, entry.id));
    case WM_NOTIFY:
        return table.Find(Kind::Notify, WM_NOTIFY, entry.id, entry.code) != nullptr;
    default:
        return table.Find(Kind::Message, entry.message) != nullptr;
    }
}

// The test asks for a lower bound: each listed entry has to be found, while further entries in a
// table do not fail it. Whatever a window must not answer belongs in the next test.
TEST(MessageMapsTest, EachWindowsTableAnswersWhatItsWindowReactsTo)
{
    struct Case
    {
        const char *window;
        // A pointer to the function and not the table itself, so a table is fetched only when its
        // case is run.
        TableOf table;
        std::vector<Entry> entries;
    };
    const Case cases[] = {
        {"SplashWindow",
         &SplashWindow::ResponseTable,
         {Message(WM_LBUTTONDOWN), Message(WM_DESTROY), Message(WM_TIMER)}},
        {"HyperlinkControl",
         &HyperlinkControl::ResponseTable,
         {Message(WM_MOUSEHOVER), Message(WM_MOUSELEAVE), Message(WM_MOUSEMOVE), Message(WM_LBUTTONDOWN),
          Message(WM_LBUTTONUP)}},
        // The edit's own focus loss is its commit.
        {"ADJEdit", &ADJEdit::ResponseTable, {Message(WM_KEYDOWN), Message(WM_KILLFOCUS)}},
        {"ContainerList",
         &ContainerList::ResponseTable,
         {Message(WM_LBUTTONDOWN), Message(WM_MOUSEMOVE), Message(WM_LBUTTONUP)}},
        {"ButtonWindow", &ButtonWindow::ResponseTable, {Message(WM_SIZE)}},
        {"HiddenTimerWnd", &HiddenTimerWnd::ResponseTable, {Message(WM_TIMER)}},
        {"WindowSite", &WindowSite::ResponseTable, {Message(WM_SIZE), Message(WM_DESTROY)}},
        {"HotKeyWindow", &HotKeyWindow::ResponseTable, {Message(WM_HOTKEY)}},
        {"CuePropertiesPage",
         &CuePropertiesPage::ResponseTable,
         {ChildNotify(CuePageId::LinkTo, CBN_SELENDOK), Command(CuePageId::AutoRun)}},
        {"RecordDialog",
         &RecordDialog::ResponseTable,
         {Command(IDOK), Command(IDCANCEL), Command(1066), ChildNotify(1046, CBN_SELENDOK),
          ChildNotify(1053, CBN_KILLFOCUS), ChildNotify(1048, CBN_KILLFOCUS), ChildNotify(1050, EN_KILLFOCUS),
          ChildNotify(1061, EN_KILLFOCUS)}},
        {"ObjectsDialog",
         &ObjectsDialog::ResponseTable,
         {Command(IDOK), Command(IDCANCEL), Command(102), Command(1020), ChildNotify(1019, LBN_DBLCLK)}},
        {"TextStringDialog", &TextStringDialog::ResponseTable, {Command(IDOK)}},
        // The link control's click and Enter open the address.
        {"AboutDialog",
         &AboutDialog::ResponseTable,
         {Command(IDOK), Notify(AboutDialogId::Link, NM_CLICK), Notify(AboutDialogId::Link, NM_RETURN)}},
    };
    for (const Case &c : cases)
    {
        const TResponseTable &table = c.table();
        // EXPECT lets the loop go on after a miss, so one run names each missing entry. The
        // message is printed in hexadecimal, the id and code in decimal.
        for (const Entry &entry : c.entries)
            EXPECT_TRUE(Answers(table, entry)) << c.window << ": message 0x" << std::hex << entry.message
                                               << " id " << std::dec << entry.id << " code " << entry.code;
    }
}

// This guards the test above, which a lookup that matched too freely would also pass. Two of the
// rows take a control that the first test does find and change only the code: LinkTo is answered
// for CBN_SELENDOK but not for CBN_KILLFOCUS, and 1019 for LBN_DBLCLK but not for LBN_SELCHANGE.
TEST(MessageMapsTest, AWindowAnswersNothingItDoesNotReactTo)
{
    struct Case
    {
        const char *window;
        TableOf table;
        Entry entry;
    };
    const Case cases[] = {
        {"SplashWindow", &SplashWindow::ResponseTable, Message(WM_KEYDOWN)},
        {"HiddenTimerWnd", &HiddenTimerWnd::ResponseTable, Message(WM_LBUTTONDOWN)},
        {"CuePropertiesPage", &CuePropertiesPage::ResponseTable,
         ChildNotify(CuePageId::LinkTo, CBN_KILLFOCUS)},
        {"ObjectsDialog", &ObjectsDialog::ResponseTable, ChildNotify(1019, LBN_SELCHANGE)},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(Answers(c.table(), c.entry)) << c.window;
}
} // namespace
