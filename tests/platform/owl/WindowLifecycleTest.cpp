/*
 * Exercises the life of a window object against that of the Qt widget it makes: creation, closing,
 * destruction, deletion from either side, placing and showing. Small TWindow subclasses act as
 * probes: one writes its steps to a shared log, others count handler calls or delete themselves
 * inside a handler. A test creates its windows, sets something off by a direct call, a message or
 * a Qt event, then compares the log, the counters and the widget's state.
 */
#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

namespace {
std::vector<std::string> gLifecycleLog;

class Named : public TWindow
{
public:
    Named(TWindow *parent, std::string name) : TWindow(parent), mName(std::move(name)) {}
    ~Named() override { gLifecycleLog.push_back("delete " + mName); }

    void EvDestroy()
    {
        // Logged before the base handler runs, so children that appear ahead of their parent were
        // destroyed before this handler was entered, not from inside the base call.
        gLifecycleLog.push_back("destroy " + mName);
        TWindow::EvDestroy();
    }
    bool CanClose() override { return mayClose && TWindow::CanClose(); }
    bool mayClose = true;

protected:
    void SetupWindow() override
    {
        // Logged before the base call, so that windows set up during that call come later in the
        // log.
        gLifecycleLog.push_back("setup " + mName);
        TWindow::SetupWindow();
    }

private:
    std::string mName;

    DECLARE_RESPONSE_TABLE(Named);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(Named, TWindow)
    EV_WM_DESTROY,
END_RESPONSE_TABLE;
// clang-format on

// Deletes itself when clicked, as a window that closes on a click may.
class SelfDeleting : public TWindow
{
public:
    using TWindow::TWindow;
    // No member may be touched after the delete, and the caller is left with an object that is
    // gone.
    void EvLButtonDown(UINT, const TPoint &) { delete this; }
    DECLARE_RESPONSE_TABLE(SelfDeleting);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(SelfDeleting, TWindow)
    EV_WM_LBUTTONDOWN,
END_RESPONSE_TABLE;
// clang-format on

// Asks for the default processing twice in one handler.
class TwiceDefault : public TWindow
{
public:
    using TWindow::TWindow;
    int closes = 0;
    void EvClose()
    {
        ++closes;
        DefaultProcessing();
        // The first call already destroys the window through the default WM_CLOSE handling; this
        // one has to find the message dealt with.
        DefaultProcessing();
    }
    DECLARE_RESPONSE_TABLE(TwiceDefault);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(TwiceDefault, TWindow)
    EV_WM_CLOSE,
END_RESPONSE_TABLE;
// clang-format on

// Destroys itself again from its WM_DESTROY handler, as a window that closes what it hosts may.
class DestroysAgain : public TWindow
{
public:
    using TWindow::TWindow;
    int destroys = 0;
    void EvDestroy()
    {
        // Counted before the nested call, so a second entry into the handler would show as 2.
        ++destroys;
        Destroy();
    }
    DECLARE_RESPONSE_TABLE(DestroysAgain);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(DestroysAgain, TWindow)
    EV_WM_DESTROY,
END_RESPONSE_TABLE;
// clang-format on

class WindowLifecycleTest : public OwlTest
{
protected:
    // Named windows on a test's stack log their deletion after the last check, so entries from an
    // earlier test must go.
    void SetUp() override { gLifecycleLog.clear(); }
};
} // namespace

TEST_F(WindowLifecycleTest, CreatingAParentCreatesItsChildrenInsideItsWidget)
{
    Named parent(nullptr, "parent");
    // Has no matching delete here: the parent's destructor deletes its child objects.
    auto *first = new Named(&parent, "first");
    auto *second = new Named(&parent, "second");
    second->Attr.Id = 42;
    ASSERT_TRUE(parent.Create());
    EXPECT_EQ(gLifecycleLog, (std::vector<std::string>{"setup parent", "setup first", "setup second"}));
    EXPECT_EQ(first->GetWidget()->parentWidget(), parent.GetWidget());
    EXPECT_EQ(parent.ChildWithId(42), second);
    EXPECT_EQ(parent.ChildWithId(7), nullptr);
    EXPECT_EQ(WindowFromWidget(first->GetWidget()), first);
}

TEST_F(WindowLifecycleTest, AChildCannotBeCreatedBeforeItsParent)
{
    Named parent(nullptr, "parent");
    // Declared after the parent so that it is destroyed first and leaves the parent's list; in the
    // other order the parent would delete an object on the stack.
    Named child(&parent, "child");
    EXPECT_FALSE(child.Create());
    EXPECT_FALSE(child.IsCreated());
}

TEST_F(WindowLifecycleTest, DestroyingDestroysTheChildrenFirstAndKeepsTheObjects)
{
    Named parent(nullptr, "parent");
    new Named(&parent, "first");
    auto *second = new Named(&parent, "second");
    ASSERT_TRUE(parent.Create());
    gLifecycleLog.clear();
    parent.Destroy();
    EXPECT_EQ(gLifecycleLog, (std::vector<std::string>{"destroy first", "destroy second", "destroy parent"}));
    EXPECT_FALSE(second->IsCreated());
    // The objects live on and can make their widgets again.
    ASSERT_TRUE(parent.Create());
    EXPECT_TRUE(second->IsCreated());
}

TEST_F(WindowLifecycleTest, DeletingAParentDeletesItsChildObjects)
{
    auto *parent = new Named(nullptr, "parent");
    auto *child = new Named(parent, "child");
    new Named(child, "grandchild");
    ASSERT_TRUE(parent->Create());
    gLifecycleLog.clear();
    // The children's widgets go first, deepest first, then the objects from the top down: the
    // child logs its deletion in its own destructor before its base deletes the grandchild.
    delete parent;
    // The parent's own handlers are gone by the time the base destroys it: only the children's run.
    EXPECT_EQ(gLifecycleLog, (std::vector<std::string>{"delete parent", "destroy grandchild", "destroy child",
                                                       "delete child", "delete grandchild"}));
}

TEST_F(WindowLifecycleTest, ADeletedChildLeavesItsParent)
{
    Named parent(nullptr, "parent");
    auto *child = new Named(&parent, "child");
    delete child;
    EXPECT_TRUE(parent.GetChildren().empty());
}

TEST_F(WindowLifecycleTest, CloseDestroysOnlyWhenEveryChildMayClose)
{
    Named parent(nullptr, "parent");
    auto *child = new Named(&parent, "child");
    ASSERT_TRUE(parent.Create());
    // One refusing child is enough to keep the parent open; the same message succeeds once it
    // agrees.
    child->mayClose = false;
    parent.HandleMessage(WM_CLOSE);
    EXPECT_TRUE(parent.IsCreated());
    child->mayClose = true;
    parent.HandleMessage(WM_CLOSE);
    EXPECT_FALSE(parent.IsCreated());
}

TEST_F(WindowLifecycleTest, AWindowMayDeleteItselfInsideAQtEvent)
{
    auto *window = new SelfDeleting;
    ASSERT_TRUE(window->Create());
    // Widget and handle are both taken now because window dangles after the click; the QPointer
    // turns null by itself when the widget is destroyed.
    QPointer<QWidget> widget = window->GetWidget();
    HWND handle = window->GetHandle();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers before it returns, so the widget is still handling the press when its
    // window is deleted. The handle is dead at once, but the widget has to outlive the call.
    QCoreApplication::sendEvent(widget, &press);
    EXPECT_FALSE(IsWindow(handle));
    ASSERT_FALSE(widget.isNull());
    // The widget goes when the event loop gets control back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.isNull());
}

TEST_F(WindowLifecycleTest, DestroyingAgainFromWmDestroyEndsTheWindowOnce)
{
    DestroysAgain window;
    ASSERT_TRUE(window.Create());
    window.Destroy();
    EXPECT_EQ(window.destroys, 1);
    EXPECT_FALSE(window.IsCreated());
}

TEST_F(WindowLifecycleTest, DefaultProcessingRunsOncePerMessage)
{
    TwiceDefault window;
    ASSERT_TRUE(window.Create());
    window.HandleMessage(WM_CLOSE);
    EXPECT_EQ(window.closes, 1);
    EXPECT_FALSE(window.IsCreated());
}

TEST_F(WindowLifecycleTest, QtDeletingTheWidgetLeavesTheWindowWithoutOne)
{
    Named window(nullptr, "window");
    ASSERT_TRUE(window.Create());
    HWND handle = window.GetHandle();
    // Here the widget goes first: the window object must notice and give up its handle, and its
    // destructor later runs without a widget.
    delete window.GetWidget();
    EXPECT_FALSE(window.IsCreated());
    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(WindowLifecycleTest, AttributesPlaceAndShowTheWindow)
{
    Named parent(nullptr, "parent");
    parent.Attr.X = 30;
    parent.Attr.Y = 40;
    parent.Attr.W = 300;
    parent.Attr.H = 200;
    parent.Attr.Style |= WS_VISIBLE;
    auto *child = new Named(&parent, "child");
    child->Attr.X = 5;
    child->Attr.Y = 6;
    child->Attr.W = 50;
    child->Attr.H = 60;
    child->Attr.Style |= WS_DISABLED;
    ASSERT_TRUE(parent.Create());
    EXPECT_TRUE(parent.IsWindowVisible());
    // W and H measure the client area, so a frame may make the outer rectangle wider; hence the
    // at-least check on it below.
    EXPECT_EQ(parent.GetClientRect(), TRect(0, 0, 300, 200));
    EXPECT_EQ(child->GetWidget()->geometry(), QRect(5, 6, 50, 60));
    EXPECT_FALSE(child->IsWindowEnabled());

    TRect outer = parent.GetWindowRect();
    TRect inner = child->GetWindowRect();
    EXPECT_EQ(inner.Width(), 50);
    // Window rectangles are in screen coordinates; taking off the parent's client origin gives
    // back the child's X of 5.
    EXPECT_EQ(inner.left - parent.GetWidget()->mapToGlobal(QPoint(0, 0)).x(), 5);
    EXPECT_GE(outer.Width(), 300);

    ASSERT_TRUE(child->MoveWindow(TRect(10, 20, 110, 70)));
    // TRect holds edges and QRect a size: 110 - 10 = 100 wide, 70 - 20 = 50 high.
    EXPECT_EQ(child->GetWidget()->geometry(), QRect(10, 20, 100, 50));
    child->SetCaption("Cue list");
    EXPECT_EQ(child->GetWidget()->windowTitle(), QStringLiteral("Cue list"));
}

TEST_F(WindowLifecycleTest, ShowBeforeCreationOnlySetsTheStyle)
{
    Named window(nullptr, "window");
    // No widget exists to show, hence false, yet WS_VISIBLE stays in Attr.Style and takes effect
    // when Create makes the widget.
    EXPECT_FALSE(window.Show(SW_SHOW));
    EXPECT_TRUE(window.Attr.Style & WS_VISIBLE);
    ASSERT_TRUE(window.Create());
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_TRUE(window.Show(SW_HIDE));
    EXPECT_FALSE(window.IsWindowVisible());
}
