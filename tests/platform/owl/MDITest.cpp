/*
 * Puts an MDI frame, its client and named children through activation, layout, closing and caption
 * input, and compares the outcome with window state and a message log. SetUp builds the frame
 * around a client, and each test adds the children it needs. Commands and messages enter through
 * the frame, the client or a child, and mouse events go straight to the Qt sub window; the
 * children write the messages they hear to one shared log. A test clears the log before a step
 * whose messages it wants alone, so the entries show which child was told and in what order.
 */
#include "platform/owl/FrameMessages.h"
#include "platform/owl/TCommandEnabler.h"
#include "platform/owl/TMDIChild.h"
#include "platform/owl/TMDIFrame.h"
#include "platform/owl/WindowHandles.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <string>
#include <vector>

namespace {
// Lives outside the children because a closing child still logs its last message and may be
// deleted before the test reads the log.
std::vector<std::string> gMdiLog;

class NamedChild : public TMDIChild
{
public:
    NamedChild(TMDIClient &client, const char *name) : TMDIChild(client, name), mName(name) {}

    // An entry reads receiver, child deactivated, child activated: "b a>b" means b was told that a
    // gives way to b. Both children hear the same pair, so the name in front tells the two entries
    // apart.
    LRESULT EvMDIActivate(WPARAM deactivated, LPARAM activated)
    {
        gMdiLog.push_back(mName + " " + NameOf(deactivated) + ">" + NameOf(static_cast<WPARAM>(activated)));
        return 0;
    }
    // Logs first, then decides. A refused command returns 0 without default processing, so the
    // command is not carried out; the number is logged whole, low bits included.
    LRESULT EvSysCommand(WPARAM command, LPARAM)
    {
        gMdiLog.push_back(mName + " syscommand " + std::to_string(command));
        if (refuseSysCommands)
            return 0;
        return DefaultProcessing();
    }

    LRESULT EvEnterSizeMove(WPARAM, LPARAM)
    {
        gMdiLog.push_back(mName + " enter size move");
        return 0;
    }
    LRESULT EvExitSizeMove(WPARAM, LPARAM)
    {
        gMdiLog.push_back(mName + " exit size move");
        return 0;
    }

    // A zero handle stands for no child and comes out as "none". Windows are named by caption, so
    // children in one test need different names for the log to be clear.
    static std::string NameOf(WPARAM handle)
    {
        TWindow *window = GetWindowPtr(reinterpret_cast<HWND>(handle));
        return window ? window->GetCaption().narrow() : "none";
    }

    bool refuseSysCommands = false;

    DECLARE_RESPONSE_TABLE(NamedChild);

private:
    std::string mName;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(NamedChild, TMDIChild)
    EV_MESSAGE(WM_MDIACTIVATE, EvMDIActivate),
    EV_MESSAGE(WM_SYSCOMMAND, EvSysCommand),
    EV_MESSAGE(WM_ENTERSIZEMOVE, EvEnterSizeMove),
    EV_MESSAGE(WM_EXITSIZEMOVE, EvExitSizeMove),
END_RESPONSE_TABLE;
// clang-format on

class MDITest : public OwlTest
{
protected:
    void SetUp() override
    {
        gMdiLog.clear();
        mClient = new TMDIClient;
        mFrame = std::make_unique<TDecoratedMDIFrame>("Main", 0, *mClient, true);
        mFrame->Attr.X = 0;
        mFrame->Attr.Y = 0;
        mFrame->Attr.W = 900;
        mFrame->Attr.H = 700;
        mFrame->Attr.Style |= WS_VISIBLE;
        ASSERT_TRUE(mFrame->Create());
    }

    NamedChild *AddChild(const char *name)
    {
        auto *child = new NamedChild(*mClient, name);
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. The child is created before the caller sees it.
        EXPECT_TRUE(child->Create());
        return child;
    }

    QMdiSubWindow *SubWindow(TMDIChild &child) { return qobject_cast<QMdiSubWindow *>(child.GetWidget()); }

    TMDIClient *mClient = nullptr;
    std::unique_ptr<TDecoratedMDIFrame> mFrame;
};

TEST_F(MDITest, ClientFillsTheFrameAndHoldsItsChildren)
{
    EXPECT_EQ(mFrame->GetClientWindow(), mClient);
    EXPECT_EQ(mClient->GetParent(), mFrame.get());
    // A window that exists keeps its parent.
    EXPECT_FALSE(mClient->SetParent(nullptr));
    // Only the top edge moves: with a widget 700 high and a menu bar of 20, the client starts at y
    // = 20 and is 680 high.
    EXPECT_EQ(
        mClient->GetWidget()->geometry(),
        QRect(QPoint(0, 0), mFrame->GetWidget()->size()).adjusted(0, mFrame->GetMenuBar()->height(), 0, 0));
    ASSERT_NE(mClient->GetMdiArea(), nullptr);
    NamedChild *a = AddChild("a");
    NamedChild *b = AddChild("b");
    EXPECT_EQ(mClient->GetMDIChildren(), (std::vector<TMDIChild *>{a, b}));
    EXPECT_EQ(mClient->GetMdiArea()->subWindowList().size(), 2);
}

TEST_F(MDITest, ActivationTellsTheChildDeactivatedThenTheChildActivated)
{
    NamedChild *a = AddChild("a");
    mClient->ActivateChild(*a);
    NamedChild *b = AddChild("b");
    mClient->ActivateChild(*b);
    EXPECT_EQ(mClient->GetActiveMDIChild(), b);
    // The first activation has no child to deactivate, so only a hears it. The second is told to
    // a, which loses, before b, which gains.
    std::vector<std::string> expected{"a none>a", "a a>b", "b a>b"};
    EXPECT_EQ(gMdiLog, expected);

    gMdiLog.clear();
    // The closing child hears the handover before it goes, then the child that takes over. For the
    // last child nobody takes over and one entry is left, "a a>none".
    b->SendMessage(WM_CLOSE);
    EXPECT_EQ(gMdiLog, (std::vector<std::string>{"b b>a", "a b>a"}));
    EXPECT_EQ(mClient->GetActiveMDIChild(), a);
    EXPECT_EQ(mClient->GetMDIChildren(), (std::vector<TMDIChild *>{a}));

    gMdiLog.clear();
    a->SendMessage(WM_CLOSE);
    EXPECT_EQ(gMdiLog, (std::vector<std::string>{"a a>none"}));
    EXPECT_EQ(mClient->GetActiveMDIChild(), nullptr);
    EXPECT_TRUE(mClient->GetMDIChildren().empty());
}

TEST_F(MDITest, ClosingTheFrameActivatesNoOtherChildOnTheWay)
{
    NamedChild *a = AddChild("a");
    AddChild("b");
    mClient->ActivateChild(*a);
    gMdiLog.clear();
    // With b still alive, a handover would log "a a>b" and "b a>b". The frame's destruction must
    // skip that and tell only a, with no successor.
    mFrame->Destroy();
    EXPECT_EQ(gMdiLog, (std::vector<std::string>{"a a>none"}));
}

TEST_F(MDITest, ActivatingTheActiveChildAgainSendsNothing)
{
    NamedChild *a = AddChild("a");
    mClient->ActivateChild(*a);
    gMdiLog.clear();
    mClient->ActivateChild(*a);
    mClient->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->GetHandle()));
    EXPECT_TRUE(gMdiLog.empty());
}

TEST_F(MDITest, ActivateMessageToTheClientActivatesTheChild)
{
    NamedChild *a = AddChild("a");
    NamedChild *b = AddChild("b");
    mClient->ActivateChild(*b);
    mClient->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->GetHandle()));
    EXPECT_EQ(mClient->GetActiveMDIChild(), a);
    EXPECT_EQ(reinterpret_cast<HWND>(mClient->SendMessage(WM_MDIGETACTIVE)), a->GetHandle());
}

TEST_F(MDITest, CascadeStepsTheChildrenDownAndRightWithTheActiveOneOnTop)
{
    NamedChild *a = AddChild("a");
    NamedChild *b = AddChild("b");
    NamedChild *c = AddChild("c");
    mClient->ActivateChild(*a);
    CascadeWindows(mClient->GetHandle());
    // The children are laid out in order with the active one moved to the end, so a, created
    // first, comes third and lies on top.
    QRect first = SubWindow(*b)->geometry();
    QRect second = SubWindow(*c)->geometry();
    QRect third = SubWindow(*a)->geometry();
    EXPECT_EQ(first.topLeft(), QPoint(0, 0));
    int step = second.left();
    EXPECT_GT(step, 0);
    EXPECT_EQ(second.topLeft(), QPoint(step, step));
    EXPECT_EQ(third.topLeft(), QPoint(2 * step, 2 * step));
    EXPECT_EQ(first.size(), third.size());
    QRect area = mClient->GetMdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(third));
}

TEST_F(MDITest, TileVerticalPutsChildrenSideBySideAndHorizontalStacksThem)
{
    NamedChild *a = AddChild("a");
    NamedChild *b = AddChild("b");
    QRect area = mClient->GetMdiArea()->viewport()->rect();

    TileWindows(mClient->GetHandle(), MDITILE_VERTICAL);
    EXPECT_EQ(SubWindow(*a)->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    // The last cell takes the odd pixel: an area 901 wide splits into 450 and 451, so no strip is
    // left over.
    EXPECT_EQ(SubWindow(*b)->geometry(),
              QRect(area.width() / 2, 0, area.width() - area.width() / 2, area.height()));

    mClient->HandleMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(CM_TILECHILDRENHORIZ), 0), 0);
    EXPECT_EQ(SubWindow(*a)->geometry(), QRect(0, 0, area.width(), area.height() / 2));
    EXPECT_EQ(SubWindow(*b)->geometry(),
              QRect(0, area.height() / 2, area.width(), area.height() - area.height() / 2));
}

TEST_F(MDITest, TilingFiveChildrenCoversTheAreaWithoutOverlap)
{
    std::vector<NamedChild *> children;
    for (const char *name : {"a", "b", "c", "d", "e"})
        children.push_back(AddChild(name));
    children[2]->Show(SW_SHOWMAXIMIZED);
    mClient->TileChildren(MDITILE_VERTICAL);
    QRect area = mClient->GetMdiArea()->viewport()->rect();
    // Cells that lie inside the area, do not overlap and add up to its size must cover it without
    // a gap. Each cell is compared only with the earlier ones, which checks each pair once.
    long covered = 0;
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        QRect cell = SubWindow(*children[i])->geometry();
        EXPECT_FALSE(children[i]->IsMaximized());
        EXPECT_TRUE(area.contains(cell)) << i;
        covered += static_cast<long>(cell.width()) * cell.height();
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(cell.intersects(SubWindow(*children[j])->geometry())) << i << " " << j;
    }
    EXPECT_EQ(covered, static_cast<long>(area.width()) * area.height());
}

TEST_F(MDITest, ArrangeIconsLinesMinimisedChildrenUpAtTheBottom)
{
    NamedChild *a = AddChild("a");
    NamedChild *b = AddChild("b");
    AddChild("c");
    a->Show(SW_MINIMIZE);
    b->Show(SW_MINIMIZE);
    mClient->HandleMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(CM_ARRANGEICONS), 0), 0);
    QRect area = mClient->GetMdiArea()->viewport()->rect();
    QRect first = SubWindow(*a)->geometry();
    QRect second = SubWindow(*b)->geometry();
    EXPECT_EQ(first.left(), 0);
    // QRect counts its last pixel in: bottom() is top + height - 1, and right() + 1 is the first
    // column free for the next icon.
    EXPECT_EQ(first.bottom(), area.bottom());
    EXPECT_EQ(second.left(), first.right() + 1);
    EXPECT_EQ(second.top(), first.top());
}

TEST_F(MDITest, WindowCommandsAreEnabledOnlyWithChildren)
{
    for (UINT id :
         {CM_CASCADECHILDREN, CM_TILECHILDREN, CM_TILECHILDRENHORIZ, CM_ARRANGEICONS, CM_CLOSECHILDREN})
    {
        // The message carries a pointer to the status, and the handler fills it in before the call
        // returns. Handled but not enabled means the command was answered with no; an unanswered
        // one would fail the first check.
        TCommandStatus none(id);
        mFrame->HandleMessage(WM_COMMAND_ENABLE, 0, reinterpret_cast<LPARAM>(&none));
        EXPECT_TRUE(none.GetHandled()) << id;
        EXPECT_FALSE(none.IsEnabled()) << id;
    }
    AddChild("a");
    TCommandStatus some(CM_CASCADECHILDREN);
    mFrame->HandleMessage(WM_COMMAND_ENABLE, 0, reinterpret_cast<LPARAM>(&some));
    EXPECT_TRUE(some.IsEnabled());
}

class StubbornChild : public NamedChild
{
public:
    using NamedChild::NamedChild;
    bool CanClose() override { return false; }
};

TEST_F(MDITest, CloseChildrenClosesAllOrNone)
{
    AddChild("a");
    auto *stubborn = new StubbornChild(*mClient, "s");
    stubborn->Create();
    EXPECT_FALSE(mClient->CloseChildren());
    // Child a would have agreed, yet both remain: no child may be closed until all have agreed.
    EXPECT_EQ(mClient->GetMDIChildren().size(), 2u);

    stubborn->Destroy();
    delete stubborn;
    AddChild("b");
    // Sent to the frame and not the client, so the command also has to find its way down.
    mFrame->HandleMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(CM_CLOSECHILDREN), 0), 0);
    EXPECT_TRUE(mClient->GetMDIChildren().empty());
    EXPECT_TRUE(mClient->GetChildren().empty());
}

TEST_F(MDITest, MaximiseMinimiseAndRestoreKeepTheNormalRectangle)
{
    NamedChild *a = AddChild("a");
    // MoveWindow takes a width and a height, TRect the right and bottom edges: 10 + 300 = 310 and
    // 20 + 200 = 220.
    a->MoveWindow(10, 20, 300, 200);
    TRect normal{10, 20, 310, 220};
    EXPECT_EQ(a->GetNormalRect(), normal);

    a->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    EXPECT_TRUE(a->IsMaximized());
    EXPECT_EQ(SubWindow(*a)->size(), mClient->GetMdiArea()->viewport()->size());
    EXPECT_EQ(a->GetNormalRect(), normal);

    a->SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_FALSE(a->IsMaximized());
    EXPECT_EQ(SubWindow(*a)->geometry(), QRect(10, 20, 300, 200));

    a->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    EXPECT_TRUE(a->IsMinimized());
    EXPECT_EQ(a->GetNormalRect(), normal);
    a->Show(SW_RESTORE);
    EXPECT_FALSE(a->IsMinimized());
    EXPECT_EQ(SubWindow(*a)->geometry(), QRect(10, 20, 300, 200));
}

TEST_F(MDITest, SystemCommandThatTheChildKeepsChangesNothing)
{
    NamedChild *a = AddChild("a");
    a->refuseSysCommands = true;
    a->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    EXPECT_FALSE(a->IsMaximized());
    a->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_TRUE(a->IsCreated());
}

TEST_F(MDITest, DoubleClickOnTheCaptionSendsMaximiseWithTheCaptionHitCode)
{
    NamedChild *a = AddChild("a");
    a->MoveWindow(0, 0, 300, 200);
    QMdiSubWindow *window = SubWindow(*a);
    gMdiLog.clear();
    // The contents begin below the caption, so half of that offset lies inside the caption
    // whatever its height in the style.
    int captionY = window->contentsRect().top() / 2;
    QPointF where(40, captionY);
    QMouseEvent click(QEvent::MouseButtonDblClick, where, window->mapToGlobal(where), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &click);
    // The low four bits of a system command carry the hit code: 0xF030 with HTCAPTION, 2, gives
    // 0xF032, logged as 61490. The child still maximises, so those bits must not keep the command
    // from being recognised.
    EXPECT_EQ(gMdiLog, (std::vector<std::string>{"a syscommand " + std::to_string(SC_MAXIMIZE | HTCAPTION)}));
    EXPECT_TRUE(a->IsMaximized());
    EXPECT_EQ(SC_MAXIMIZE | HTCAPTION, 0xF032u);
}

// Sends one half of a click straight to the widget, without the window system. The button list
// holds what is still down after the event, so a release passes none.
void Click(QWidget *widget, QEvent::Type type, QPoint where)
{
    QPointF point(where);
    QMouseEvent event(type, point, widget->mapToGlobal(point), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST_F(MDITest, DraggingTheCaptionIsBracketedBySizeMoveMessages)
{
    NamedChild *a = AddChild("a");
    a->MoveWindow(0, 0, 300, 200);
    QMdiSubWindow *window = SubWindow(*a);
    QPoint caption(40, window->contentsRect().top() / 2);
    gMdiLog.clear();
    Click(window, QEvent::MouseButtonPress, caption);
    Click(window, QEvent::MouseButtonRelease, caption);
    // A press inside the client area moves nothing.
    Click(window, QEvent::MouseButtonPress, window->contentsRect().center());
    Click(window, QEvent::MouseButtonRelease, window->contentsRect().center());
    EXPECT_EQ(gMdiLog, (std::vector<std::string>{"a enter size move", "a exit size move"}));
}

// Where the style draws a caption button of the sub window, or an empty rectangle.
QRect CaptionButton(QMdiSubWindow &window, QStyle::SubControl button)
{
    QStyleOptionTitleBar option;
    option.initFrom(&window);
    option.subControls = QStyle::SC_All;
    // The flags decide which buttons the caption has and the state how they are shown, so both are
    // set before the style is asked for the height and the button.
    option.titleBarFlags = window.windowFlags();
    option.titleBarState = window.windowState();
    int border = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    int height = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &window);
    // The caption lies inside the frame on both sides: 300 wide with a border of 4 leaves 292.
    option.rect = QRect(border, border, window.width() - 2 * border, height);
    return window.style()->subControlRect(QStyle::CC_TitleBar, &option, button, &window);
}

TEST_F(MDITest, CaptionButtonsSendTheirSystemCommandsUnmarked)
{
    struct Case
    {
        QStyle::SubControl button;
        WPARAM command;
    };
    // A button sends the bare command, so maximise is logged as 0xF030, 61488, and not as the
    // 61490 of a double click on the caption.
    const Case cases[] = {
        {QStyle::SC_TitleBarMaxButton, SC_MAXIMIZE},
        {QStyle::SC_TitleBarMinButton, SC_MINIMIZE},
        {QStyle::SC_TitleBarCloseButton, SC_CLOSE},
    };
    for (const Case &c : cases)
    {
        NamedChild *child = AddChild("a");
        // Refusing keeps the child alive through the close case; the checks and the delete below
        // would otherwise use a child that is gone.
        child->refuseSysCommands = true;
        child->MoveWindow(0, 0, 300, 200);
        QMdiSubWindow *window = SubWindow(*child);
        QRect button = CaptionButton(*window, c.button);
        ASSERT_FALSE(button.isEmpty()) << c.command;
        gMdiLog.clear();
        Click(window, QEvent::MouseButtonPress, button.center());
        Click(window, QEvent::MouseButtonRelease, button.center());
        EXPECT_EQ(gMdiLog, (std::vector<std::string>{"a syscommand " + std::to_string(c.command)}));
        // The child kept the command: Qt did not carry it out behind its back.
        EXPECT_FALSE(child->IsMaximized());
        EXPECT_FALSE(child->IsMinimized());
        EXPECT_TRUE(child->IsCreated());
        child->Destroy();
        delete child;
    }
}

TEST_F(MDITest, ClosingThroughTheSystemCommandDeletesTheChild)
{
    NamedChild *a = AddChild("a");
    a->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_TRUE(mClient->GetChildren().empty());
}

TEST_F(MDITest, ChildClientWindowFillsTheAreaBelowTheCaption)
{
    auto *child = new NamedChild(*mClient, "a");
    auto *view = new TWindow(child);
    // Set before Create, so that the view is there to be created along with the child.
    child->SetClientWindow(view);
    ASSERT_TRUE(child->Create());
    child->MoveWindow(0, 0, 300, 200);
    QRect inner = SubWindow(*child)->contentsRect();
    EXPECT_GT(inner.top(), 0);
    EXPECT_EQ(view->GetWidget()->geometry(), inner);
}

TEST_F(MDITest, CommandsGoToTheActiveChildFirst)
{
    NamedChild *a = AddChild("a");
    mClient->ActivateChild(*a);
    EXPECT_EQ(mFrame->GetCommandTarget(), a);
}
TEST_F(MDITest, TheActiveChildStaysActiveWhenQtReportsNoneAndHandsOverWhenItGoes)
{
    // Qt reports no active sub-window when the active one is hidden or deactivated while the frame is the
    // active window; in MDI terms a child stays active while it lives, and when it goes the one active
    // before it takes over.
    NamedChild *a = AddChild("a");
    NamedChild *b = AddChild("b");
    mClient->ActivateChild(*a);
    mClient->ActivateChild(*b);
    QApplication::setActiveWindow(mFrame->GetWidget());
    mClient->GetMdiArea()->setActiveSubWindow(nullptr);
    EXPECT_EQ(mClient->GetActiveMDIChild(), b);
    gMdiLog.clear();
    // Destroy without WM_CLOSE hands over with the same two messages as a close does.
    b->Destroy();
    delete b;
    EXPECT_EQ(mClient->GetActiveMDIChild(), a);
    EXPECT_EQ(gMdiLog, (std::vector<std::string>{"b b>a", "a b>a"}));
}
} // namespace
