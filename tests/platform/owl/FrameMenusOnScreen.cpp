// A frame's menu bar given a new menu while one of its menus is open, on the X server of the test run with
// the user's clicks and keys coming through it: the open menu stays as it is until it closes, then the bar
// shows the new one; a press on the bar of a frame that is not in front reaches the frame before the menu
// under it asks which of its entries are enabled; and a window's popup menu that is open while its window
// goes chooses nothing and leaves the program running.

#include "platform/owl/TCommandEnabler.h"
#include "platform/owl/TDecoratedFrame.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TMenu.h"
#include "platform/owl/TPopupMenu.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QAction>
#include <QApplication>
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
        enabler.Enable(true);
    }
    void MenuBarPressed() override { heard.push_back("press"); }

    std::vector<std::string> heard;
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
} // namespace framemenusonscreen
