/*
 * Builds one sample menu and tracks it over an owner window that records the commands it receives.
 * In most tests a scripted responder stands in for the user: choices are queued first, and each
 * TrackPopupMenu call uses up the next one while the ScopedModalResponder is alive. Depending on
 * TPM_RETURNCMD, the choice comes back as the return value or is posted to the owner, which sees
 * it only once events run. The last test installs no responder and drives a real QMenu with a key
 * press.
 */
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/TWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <vector>

namespace {
// None of these may be 0, since 0 stands for a menu dismissed without a choice.
constexpr UINT CM_RECORD = 100;
constexpr UINT CM_EXCLUSIVE = 101;
constexpr UINT CM_PROPERTIES = 102;
constexpr UINT CM_RENAME = 103;

// Notes the commands in order of arrival. Only Record and Rename have handlers, so a posted
// Exclusive or Properties would not show up in the list.
class Owner : public TWindow
{
public:
    using TWindow::TWindow;
    std::vector<UINT> commands;
    void CmRecord() { commands.push_back(CM_RECORD); }
    void CmRename() { commands.push_back(CM_RENAME); }
    DECLARE_RESPONSE_TABLE(Owner);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(Owner, TWindow)
    EV_COMMAND(CM_RECORD, CmRecord),
    EV_COMMAND(CM_RENAME, CmRename),
END_RESPONSE_TABLE;
// clang-format on

TPopupMenu submasterMenu()
{
    // The tests rely on these positions: Record 0, separators 1 and 3, Exclusive 2, Properties 4,
    // More 5. Rename sits in the submenu and does not count among the six.
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, CM_RECORD, "Record");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_CHECKED, CM_EXCLUSIVE, "Exclusive");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, CM_PROPERTIES, "Properties");
    // This local ends with the function, yet the tests read the submenu and choose Rename from the
    // returned menu.
    TPopupMenu more;
    more.AppendMenu(MF_STRING, CM_RENAME, "&Rename");
    menu.AppendMenu(more, "More");
    return menu;
}

class PopupMenuTest : public OwlTest
{
protected:
    void SetUp() override { ASSERT_TRUE(owner.Create()); }
    Owner owner;
    ScriptedModalResponder script;
};
} // namespace

TEST_F(PopupMenuTest, TheMenuKeepsItsEntriesInOrder)
{
    TPopupMenu menu = submasterMenu();
    ASSERT_EQ(menu.GetMenuItemCount(), 6);
    EXPECT_EQ(menu.GetItems()[0].text, "Record");
    EXPECT_TRUE(menu.GetItems()[1].IsSeparator());
    EXPECT_TRUE(menu.GetItems()[2].IsChecked());
    EXPECT_FALSE(menu.GetItems()[4].IsEnabled());
    ASSERT_NE(menu.GetItems()[5].submenu, nullptr);
    // The search reaches into submenus, as Rename is found there. A grayed entry does not count,
    // nor does 0, though the separators were added without an id.
    EXPECT_TRUE(menu.HasEnabledCommand(CM_RENAME));
    EXPECT_FALSE(menu.HasEnabledCommand(CM_PROPERTIES));
    EXPECT_FALSE(menu.HasEnabledCommand(0));
}

TEST_F(PopupMenuTest, ReturningTheCommandAnswersTheScriptedChoice)
{
    ScopedModalResponder scope(script);
    // Exclusive shows that a checked entry can be chosen, 0 is a dismissal, and Rename is a choice
    // from the submenu.
    script.ChooseMenuItem(CM_EXCLUSIVE);
    script.ChooseMenuItem(0);
    script.ChooseMenuItem(CM_RENAME);
    TPopupMenu menu = submasterMenu();
    UINT flags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON;
    EXPECT_EQ(menu.TrackPopupMenu(flags, TPoint(10, 20), owner.GetHandle()), static_cast<int>(CM_EXCLUSIVE));
    EXPECT_EQ(menu.TrackPopupMenu(flags, TPoint(10, 20), owner.GetHandle()), 0);
    EXPECT_EQ(menu.TrackPopupMenu(flags, TPoint(10, 20), owner.GetHandle()), static_cast<int>(CM_RENAME));
    ASSERT_EQ(script.PopupMenus().size(), 3u);
    EXPECT_EQ(script.PopupMenus()[0].GetItems()[0].text, "Record");
    // A scripted 0 is a regular answer and no surprise, and the dismissed menu is still among the
    // three recorded.
    EXPECT_TRUE(script.Surprises().empty());
    EXPECT_TRUE(owner.commands.empty());
}

TEST_F(PopupMenuTest, AChoiceTheMenuDoesNotOfferDismissesIt)
{
    ScopedModalResponder scope(script);
    // Properties is grayed and 999 is not in the menu; the third call below finds no choice left.
    // Each of the three returns 0 and is noted as a surprise.
    script.ChooseMenuItem(CM_PROPERTIES);
    script.ChooseMenuItem(999);
    TPopupMenu menu = submasterMenu();
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, TPoint(), owner.GetHandle()), 0);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, TPoint(), owner.GetHandle()), 0);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, TPoint(), owner.GetHandle()), 0);
    EXPECT_EQ(script.Surprises().size(), 3u);
}

TEST_F(PopupMenuTest, WithoutReturningTheCommandTheChoiceIsPostedToTheOwner)
{
    ScopedModalResponder scope(script);
    script.ChooseMenuItem(CM_RECORD);
    script.ChooseMenuItem(0);
    TPopupMenu menu = submasterMenu();
    // Without TPM_RETURNCMD the result only tells whether something was chosen: 1 for Record, not
    // its id 100, and 0 for the dismissal.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RIGHTBUTTON, TPoint(), owner.GetHandle()), 1);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RIGHTBUTTON, TPoint(), owner.GetHandle()), 0);
    // The command is posted, not sent, so it arrives only when RunUntil lets events through.
    // Exactly one entry then shows that the dismissal posted nothing.
    EXPECT_TRUE(owner.commands.empty());
    ASSERT_TRUE(RunUntil([&] { return !owner.commands.empty(); }));
    EXPECT_EQ(owner.commands, (std::vector<UINT>{CM_RECORD}));
}

TEST_F(PopupMenuTest, WithoutAResponderARealMenuIsShown)
{
    // TrackPopupMenu does not return while the menu is open, so the choice has to be set up
    // beforehand; the timer fires from the event loop that runs during the call.
    QTimer work;
    work.setSingleShot(true);
    QObject::connect(&work, &QTimer::timeout, [] {
        auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!open)
            return;
        // Return triggers the active action, so Record, the first entry, is made active before the
        // key is sent.
        open->setActiveAction(open->actions().at(0));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(open, &enter);
    });
    work.start(0);
    // The timer fires once and does nothing if it finds no popup; the guard is there for a menu
    // that would then stay open.
    HangGuard guard(5000, HangGuard::kPopup);
    TPopupMenu menu = submasterMenu();
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, TPoint(50, 50), owner.GetHandle()),
              static_cast<int>(CM_RECORD));
}
