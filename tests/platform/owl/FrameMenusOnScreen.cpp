// A frame's menu bar given a new menu while one of its menus is open, on the X server of the test run with
// the user's clicks and keys coming through it: the open menu stays as it is until it closes, then the bar
// shows the new one; a press on the bar of a frame that is not in front reaches the frame before the menu
// under it asks which of its entries are enabled; and a window's popup menu that is open while its window
// goes chooses nothing and leaves the program running.

#include "platform/owl/ModalService.h"
#include "platform/owl/TCommandEnabler.h"
#include "platform/owl/TDecoratedFrame.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TMDIChild.h"
#include "platform/owl/TMDIClient.h"
#include "platform/owl/TMDIFrame.h"
#include "platform/owl/TMenu.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/TWindowGuard.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace framemenusonscreen {
constexpr UINT kFirstEntry = 4004;
constexpr UINT kFilePopup = 16384;

// A bar of one popup named so, holding one entry.
TMenu OnePopup(const ORX::String &title, const ORX::String &entry)
{
    TMenu popup;
    popup.AppendEntry(kFirstEntry, entry);
    TMenu bar;
    bar.AppendPopup(popup, kFilePopup, title);
    return bar;
}

std::string TitlesOf(const QMenuBar &bar)
{
    std::string titles;
    for (const QAction *action : bar.actions())
        titles += action->text().toStdString() + ";";
    return titles;
}

// A frame that tells what it heard in order: "press" for a press on its bar, "enable" when an open menu asked
// about an entry.
class MenuFrame : public TDecoratedFrame
{
public:
    MenuFrame() : TDecoratedFrame(nullptr, "Menus")
    {
        Attr.X = 40;
        Attr.Y = 40;
        Attr.W = 400;
        Attr.H = 240;
        Attr.Style |= WS_VISIBLE;
    }

    void EvCommandEnable(TCommandEnabler &enabler) override
    {
        heard.push_back("enable");
        enabler.Enable(enabled);
    }
    void MenuBarPressed() override { heard.push_back("press"); }
    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override
    {
        if (!control)
            commands.push_back(id);
        return TDecoratedFrame::EvCommand(id, control, notifyCode);
    }

    std::vector<std::string> heard;
    std::vector<UINT> commands;
    bool enabled = true;
};

class FrameMenusOnScreen : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.Create());
        other.Attr.X = 480;
        other.Attr.Y = 40;
        other.Attr.W = 200;
        other.Attr.H = 200;
        other.Attr.Style |= WS_VISIBLE;
        ASSERT_TRUE(other.Create());
        frame.SetMenu(OnePopup("&File", "Open"));
        ASSERT_TRUE(ActivateWindow(frame.GetWidget()));
    }

    QMenuBar &Bar() { return *frame.GetMenuBar(); }
    QMenu *FirstMenu() { return Bar().actions().value(0)->menu(); }
    // A click through the server on the bar's first title: its menu opens.
    QMenu *OpenFirstMenu()
    {
        if (!ClickThroughServer(&Bar(), Bar().actionGeometry(Bar().actions().value(0)).center()))
            return nullptr;
        if (!RunUntil([this] { return FirstMenu()->isVisible(); }, 20000))
            return nullptr;
        return FirstMenu();
    }

    // A click through the server on the open menu's entry of that text.
    bool ChooseThroughServer(QMenu &menu, const QString &text)
    {
        // The menu goes once it has closed, when the bar shows a menu that waited.
        const QPointer<QMenu> open = &menu;
        for (QAction *action : menu.actions())
            if (action->text() == text)
                return ClickThroughServer(&menu, menu.actionGeometry(action).center()) &&
                       RunUntil([&] { return !open || !open->isVisible(); }, 20000);
        return false;
    }
    // The commands the frame heard once what the choice posted has been delivered: a marker posted after
    // it comes after it.
    std::vector<UINT> CommandsHeard()
    {
        frame.PostMessage(WM_COMMAND, kMarker, 0);
        if (!RunUntil([&] { return !frame.commands.empty() && frame.commands.back() == kMarker; }, 20000))
            return {kMarker};
        return {frame.commands.begin(), frame.commands.end() - 1};
    }
    static constexpr UINT kMarker = kFirstEntry + 400;

    MenuFrame frame;
    TFrameWindow other{nullptr, "Other"};
};

TEST_F(FrameMenusOnScreen, AMenuGivenWhileAMenuIsOpenWaitsUntilTheMenusClose)
{
    TMenu tools;
    tools.AppendEntry(kFirstEntry + 1, "Macros");
    TMenu twoPopups = OnePopup("&File", "Open");
    twoPopups.AppendPopup(tools, kFilePopup + 1, "&Tools");
    frame.SetMenu(twoPopups);
    QPointer<QMenu> open = OpenFirstMenu();
    ASSERT_TRUE(open);
    QPointer<QMenu> next = Bar().actions().value(1)->menu();
    frame.SetMenu(OnePopup("&Edit", "Copy"));
    frame.SetMenu(OnePopup("&View", "Zoom"));

    // The open menu is the bar's as it was, and stays open for the user.
    EXPECT_TRUE(frame.IsMenuPending());
    EXPECT_EQ(TitlesOf(Bar()), "&File;&Tools;");
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isVisible());

    // The user goes on to the next title: its menu opens as the first closes, and the bar still waits.
    ASSERT_TRUE(PressThroughServer("Right"));
    ASSERT_TRUE(RunUntil([&] { return next && next->isVisible(); }, 20000));
    EXPECT_TRUE(frame.IsMenuPending());
    EXPECT_EQ(TitlesOf(Bar()), "&File;&Tools;");

    // Once the menus have closed, the bar shows the last menu given, and the ones it showed go.
    ASSERT_TRUE(PressThroughServer("Escape"));
    ASSERT_TRUE(RunUntil([&] { return open.isNull() && next.isNull(); }, 20000));
    EXPECT_EQ(TitlesOf(Bar()), "&View;");
    EXPECT_FALSE(frame.IsMenuPending());
}

// The press comes first, so a frame can bring in front what its menus act on before they ask.
TEST_F(FrameMenusOnScreen, APressOnTheBarReachesTheFrameBeforeItsMenuAsksAboutItsEntries)
{
    ASSERT_TRUE(ActivateWindow(other.GetWidget()));
    frame.heard.clear();
    QPointer<QMenu> open = OpenFirstMenu();
    ASSERT_TRUE(open);
    ASSERT_FALSE(frame.heard.empty());
    EXPECT_EQ(frame.heard.front(), "press");
    EXPECT_EQ(std::count(frame.heard.begin(), frame.heard.end(), "press"), 1);
    EXPECT_NE(std::find(frame.heard.begin(), frame.heard.end(), "enable"), frame.heard.end());
    ASSERT_TRUE(PressThroughServer("Escape"));
    EXPECT_TRUE(RunUntil([&] { return !FirstMenu()->isVisible(); }, 20000));
}
TEST_F(FrameMenusOnScreen, APopupMenuWhoseWindowGoesWhileItIsOpenChoosesNothing)
{
    auto owner = std::make_unique<TWindow>(nullptr, "Owner");
    owner->Attr.X = 480;
    owner->Attr.Y = 300;
    owner->Attr.W = 200;
    owner->Attr.H = 100;
    owner->Attr.Style |= WS_VISIBLE;
    ASSERT_TRUE(owner->Create());
    ASSERT_TRUE(ActivateWindow(owner->GetWidget()));
    // The window goes once its menu shows on the screen.
    QTimer closing;
    QObject::connect(&closing, &QTimer::timeout, [&] {
        if (QApplication::activePopupWidget() && QApplication::activePopupWidget()->isVisible())
            owner.reset();
    });
    closing.start(20);
    HangGuard guard(20000, HangGuard::kPopup);
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, kFirstEntry, "Record");
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, TPoint(500, 320), owner->GetHandle()), 0);
    EXPECT_FALSE(owner);
    EXPECT_TRUE(RunUntil([] { return QApplication::activePopupWidget() == nullptr; }));
}

// The program gives the bar a new menu while one is open when what its entries stand for changes: a window
// listed in the Window menu closed meanwhile, its entry's command destroyed and its id given to the next
// window's. The chosen entry runs nothing where the new menu gives its id to an entry of another text. A new
// menu without the id (the commands in effect changed with the window in front) leaves it to the command's
// enabling, which this frame answers for every id.
TEST_F(FrameMenusOnScreen, AnEntryOfAMenuReplacedWhileOpenRunsNothingOnceItsIdIsAnotherEntrys)
{
    struct Case
    {
        const char *name;
        TMenu replacement;
        std::vector<UINT> commands;
    };
    Case cases[] = {
        {"the entry's id now another entry's", OnePopup("&File", "Save"), {}},
        {"the id gone from the menu", TMenu(), {kFirstEntry}},
        {"the entry still offered", OnePopup("&Window", "Open"), {kFirstEntry}},
    };
    for (Case &test : cases)
    {
        frame.SetMenu(OnePopup("&File", "Open"));
        frame.commands.clear();
        QPointer<QMenu> open = OpenFirstMenu();
        ASSERT_TRUE(open) << test.name;
        frame.SetMenu(test.replacement);
        ASSERT_TRUE(frame.IsMenuPending()) << test.name;
        ASSERT_TRUE(ChooseThroughServer(*open, "Open")) << test.name;
        EXPECT_EQ(CommandsHeard(), test.commands) << test.name;
        ASSERT_TRUE(RunUntil([&] { return open.isNull(); }, 20000)) << test.name;
    }
}

// The entry showed its command enabled as the menu opened; disabled since, it is not run.
TEST_F(FrameMenusOnScreen, AnEntryWhoseCommandWasDisabledWhileItsMenuWasOpenRunsNothing)
{
    for (const bool enabled : {false, true})
    {
        frame.enabled = true;
        frame.commands.clear();
        QMenu *open = OpenFirstMenu();
        ASSERT_TRUE(open);
        ASSERT_TRUE(open->actions().value(0)->isEnabled());
        frame.enabled = enabled;
        ASSERT_TRUE(ChooseThroughServer(*open, "Open"));
        EXPECT_EQ(CommandsHeard(), enabled ? std::vector<UINT>{kFirstEntry} : std::vector<UINT>{}) << enabled;
    }
}

// The main window asked to close by another client while one of its menus is open: its MDI children are
// destroyed while the close is handled, and their sub windows, deleted once control is back in the event
// loop, go without reading themselves after their delete.
TEST_F(FrameMenusOnScreen, AnMdiFrameClosedFromElsewhereWithItsMenuOpenLetsItsChildrenGo)
{
    auto *client = new TMDIClient;
    TDecoratedMDIFrame main("Main", 0, *client);
    main.Attr.X = 40;
    main.Attr.Y = 300;
    main.Attr.W = 400;
    main.Attr.H = 260;
    main.Attr.Style |= WS_VISIBLE;
    ASSERT_TRUE(main.Create());
    main.SetMenu(OnePopup("&File", "Open"));
    std::vector<QPointer<QWidget>> children;
    for (const char *name : {"Show 1", "Show 2"})
    {
        auto *child = new TMDIChild(*client, name);
        ASSERT_TRUE(child->Create());
        children.emplace_back(child->GetWidget());
    }
    ASSERT_TRUE(ActivateWindow(main.GetWidget()));
    QMenuBar &bar = *main.GetMenuBar();
    QMenu *menu = bar.actions().value(0)->menu();
    ASSERT_TRUE(ClickThroughServer(&bar, bar.actionGeometry(bar.actions().value(0)).center()));
    ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }, 20000));

    ASSERT_TRUE(CloseThroughServer(main.GetWidget()));
    ASSERT_TRUE(RunUntil([&] { return !main.IsCreated(); }, 20000));
    EXPECT_TRUE(RunUntil(
        [&] {
            return std::all_of(children.begin(), children.end(), [](const auto &w) { return w.isNull(); });
        },
        20000));
}

// A modal loop needs no guard: the close another client asks of a window that a message box blocks is held
// back, and the handler waiting for the box finds its window there when the box returns. Once the box has
// gone, the same close closes the window.
TEST_F(FrameMenusOnScreen, AWindowBlockedByAMessageBoxIsNotClosedFromElsewhere)
{
    TWindow owner(nullptr, "Owner");
    owner.Attr.X = 480;
    owner.Attr.Y = 300;
    owner.Attr.W = 200;
    owner.Attr.H = 100;
    owner.Attr.Style |= WS_VISIBLE;
    ASSERT_TRUE(owner.Create());
    ASSERT_TRUE(ActivateWindow(owner.GetWidget()));
    const TWindowGuard alive(owner);
    bool sent = false;
    bool dismissed = false;
    QTimer closing;
    QObject::connect(&closing, &QTimer::timeout, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (dismissed || !box || !box->isVisible() || !ActivateWindow(box))
            return;
        if (!sent)
        {
            sent = CloseThroughServer(owner.GetWidget());
            SyncWithWindowSystem();
            return;
        }
        dismissed = PressThroughServer("Escape");
    });
    closing.start(20);
    HangGuard guard(20000);
    ::MessageBox(owner.GetHandle(), "Record the cue?", "Kestrane", MB_OKCANCEL);
    closing.stop();
    ASSERT_TRUE(sent);
    EXPECT_TRUE(alive.Alive());
    EXPECT_TRUE(owner.IsCreated());

    ASSERT_TRUE(CloseThroughServer(owner.GetWidget()));
    EXPECT_TRUE(RunUntil([&] { return !alive; }, 20000));
}
} // namespace framemenusonscreen
