/*
 * Feeds hand-made Qt events to the widgets of windows and checks which window messages their
 * response tables hear, and with which arguments. RecordingWindow keeps its messages as records
 * and StateWindow as strings, so a comparison of the whole list covers their order too. sendEvent
 * returns after the handlers have run, so the checks can follow at once; painting is waited for
 * through the event loop. The lists are emptied after set-up steps that may send messages of their
 * own. Other tests call the handle and virtual key functions directly.
 */
#include "platform/owl/TWindow.h"
#include "platform/owl/VirtualKeys.h"
#include "platform/owl/WindowHandles.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace {
// Records every message it gets; lets the mouse wheel and WM_CHAR through to Qt by default processing.
class RecordingWindow : public TWindow
{
public:
    using TWindow::TWindow;

    // One message with its arguments. The meaning of the numbers depends on the message: for a
    // size, a is the size type and x and y the new size; for the mouse, a is the held keys and x
    // and y the point; for keys, a is the key or character and x the repeat count.
    struct Call
    {
        std::string what;
        UINT a = 0;
        int x = 0;
        int y = 0;
        UINT flags = 0;
    };
    std::vector<Call> calls;

    void EvSize(UINT sizeType, const TSize &size) { calls.push_back({"size", sizeType, size.cx, size.cy}); }
    void EvLButtonDown(UINT keys, const TPoint &p) { calls.push_back({"ldown", keys, p.x, p.y}); }
    void EvLButtonUp(UINT keys, const TPoint &p) { calls.push_back({"lup", keys, p.x, p.y}); }
    void EvRButtonDblClk(UINT keys, const TPoint &p) { calls.push_back({"rdbl", keys, p.x, p.y}); }
    void EvMouseMove(UINT keys, const TPoint &p) { calls.push_back({"move", keys, p.x, p.y}); }
    // The delta goes into the name because x and y already hold the point: a delta of -240 is
    // noted as "wheel -240". The call to the base class then passes the message on, which
    // WhatTheTableLeavesGoesToQt relies on.
    void EvMouseWheel(UINT keys, int delta, const TPoint &p)
    {
        calls.push_back({"wheel " + std::to_string(delta), keys, p.x, p.y});
        TWindow::EvMouseWheel(keys, delta, p);
    }
    void EvKeyDown(UINT key, UINT repeat, UINT flags)
    {
        calls.push_back({"keydown", key, static_cast<int>(repeat), 0, flags});
    }
    void EvKeyUp(UINT key, UINT repeat, UINT flags)
    {
        calls.push_back({"keyup", key, static_cast<int>(repeat), 0, flags});
    }
    void EvChar(UINT ch, UINT repeat, UINT flags)
    {
        calls.push_back({"char", ch, static_cast<int>(repeat), 0, flags});
    }
    void EvSysKeyDown(UINT key, UINT, UINT) { calls.push_back({"syskeydown", key}); }
    void EvShowWindow(bool show, UINT) { calls.push_back({show ? "shown" : "hidden"}); }
    void EvDestroy() { calls.push_back({"destroy"}); }
    // Noted before the base class is called, since that call destroys the window and so adds
    // "destroy" after "close". With allowClose false the base is not called and the window stays.
    void EvClose()
    {
        calls.push_back({"close"});
        if (allowClose)
            TWindow::EvClose();
    }

    bool allowClose = false;
    // The messages in order without their arguments; tests compare this first and then look into
    // single calls by index.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Call &call : calls)
            names.push_back(call.what);
        return names;
    }

    // A handler hears its message only through an entry in the table below, so a new Ev method
    // needs one there as well.
    DECLARE_RESPONSE_TABLE(RecordingWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(RecordingWindow, TWindow)
    EV_WM_SIZE,
    EV_WM_LBUTTONDOWN,
    EV_WM_LBUTTONUP,
    EV_WM_RBUTTONDBLCLK,
    EV_WM_MOUSEMOVE,
    EV_WM_MOUSEWHEEL,
    EV_WM_KEYDOWN,
    EV_WM_KEYUP,
    EV_WM_CHAR,
    EV_WM_SYSKEYDOWN,
    EV_WM_SHOWWINDOW,
    EV_WM_DESTROY,
    EV_WM_CLOSE,
END_RESPONSE_TABLE;
// clang-format on

class WindowEventsTest : public OwlTest
{
protected:
    void SetUp() override
    {
        window.Attr.X = 10;
        window.Attr.Y = 20;
        window.Attr.W = 200;
        window.Attr.H = 100;
        ASSERT_TRUE(window.Create());
        // Creating the window may send messages of its own; the tests count from calls[0] and need
        // an empty list.
        window.calls.clear();
    }
    RecordingWindow window;
};
} // namespace

TEST_F(WindowEventsTest, HandleMapsBothWaysAndDiesWithTheWindow)
{
    // Kept in a local because GetHandle() gives null once the window is destroyed, and the old
    // value is still needed to show that it no longer leads anywhere.
    HWND handle = window.GetHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GetWindowPtr(handle), &window);
    EXPECT_EQ(WidgetFromHandle(handle), window.GetWidget());
    EXPECT_EQ(HandleFromWidget(window.GetWidget()), handle);
    window.Destroy();
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(GetWindowPtr(handle), nullptr);
    EXPECT_EQ(window.GetHandle(), nullptr);
}

TEST_F(WindowEventsTest, ResizeBecomesWmSizeWithTheNewClientSize)
{
    // The event is sent without resizing the widget, so the 320 by 240 noted below can come only
    // from the event.
    QResizeEvent resize(QSize(320, 240), QSize(200, 100));
    QCoreApplication::sendEvent(window.GetWidget(), &resize);
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(window.calls[0].what, "size");
    EXPECT_EQ(window.calls[0].a, SIZE_RESTORED);
    EXPECT_EQ(window.calls[0].x, 320);
    EXPECT_EQ(window.calls[0].y, 240);
}

TEST_F(WindowEventsTest, MouseButtonsBecomeButtonMessagesWithKeysAndClientPoint)
{
    QWidget *widget = window.GetWidget();
    // Qt takes the button that caused the event first and the buttons held after it second. The
    // message's key flags follow the second: the press has Left there and gives MK_LBUTTON, while
    // the release has none and leaves only the modifier.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(15, 25), widget->mapToGlobal(QPointF(15, 25)),
                      Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(16, 26), widget->mapToGlobal(QPointF(16, 26)),
                        Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    // A point to the left of the widget, to check that a negative coordinate keeps its sign on the
    // way into the message.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(-3, 4), widget->mapToGlobal(QPointF(-3, 4)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(7, 8), widget->mapToGlobal(QPointF(7, 8)), Qt::NoButton,
                     Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
    QCoreApplication::sendEvent(widget, &dbl);
    QCoreApplication::sendEvent(widget, &move);

    ASSERT_EQ(window.Names(), (std::vector<std::string>{"ldown", "lup", "rdbl", "move"}));
    EXPECT_EQ(window.calls[0].a, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(window.calls[0].x, 15);
    EXPECT_EQ(window.calls[0].y, 25);
    // A release reports the buttons still down, without the released one.
    EXPECT_EQ(window.calls[1].a, MK_CONTROL);
    EXPECT_EQ(window.calls[1].x, 16);
    EXPECT_EQ(window.calls[2].a, MK_RBUTTON);
    EXPECT_EQ(window.calls[2].x, -3);
    EXPECT_EQ(window.calls[3].a, MK_LBUTTON | MK_RBUTTON);
}

TEST_F(WindowEventsTest, WheelBecomesWmMouseWheelWithNotchesAndScreenPoint)
{
    // The local and the global point differ so that the test can tell them apart: the wheel
    // message must carry (105, 206), not (5, 6). An angle of -240 is two notches of 120.
    QWheelEvent wheel(QPointF(5, 6), QPointF(105, 206), QPoint(), QPoint(0, -240), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.GetWidget(), &wheel);
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(window.calls[0].what, "wheel -240");
    EXPECT_EQ(window.calls[0].a, MK_CONTROL);
    EXPECT_EQ(window.calls[0].x, 105);
    EXPECT_EQ(window.calls[0].y, 206);
}

TEST_F(WindowEventsTest, KeysBecomeVirtualKeyMessagesAndTypedCharacters)
{
    QKeyEvent down(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_X, Qt::AltModifier, QStringLiteral("x"));
    QWidget *widget = window.GetWidget();
    QCoreApplication::sendEvent(widget, &down);
    QCoreApplication::sendEvent(widget, &repeat);
    QCoreApplication::sendEvent(widget, &up);
    QCoreApplication::sendEvent(widget, &alt);

    // Four events make five messages: the first press has text and gives a keydown and a char.
    // Left and F5 have no text, and the press with Alt gives a syskeydown with no char, although
    // it has text.
    ASSERT_EQ(window.Names(),
              (std::vector<std::string>{"keydown", "char", "keydown", "keyup", "syskeydown"}));
    EXPECT_EQ(window.calls[0].a, static_cast<UINT>('A'));
    EXPECT_EQ(window.calls[0].x, 1);
    // In these flags 0x4000 says that the key was already down and 0x8000 that it is being
    // released. A fresh press has neither, the repeated Left has the first and the release of F5
    // has both.
    EXPECT_EQ(window.calls[0].flags & 0xC000u, 0u);
    EXPECT_EQ(window.calls[1].a, static_cast<UINT>('A'));
    EXPECT_EQ(window.calls[2].a, VK_LEFT);
    EXPECT_EQ(window.calls[2].flags & 0x4000u, 0x4000u);
    // The function keys are numbered in sequence, so F5 is four past VK_F1.
    EXPECT_EQ(window.calls[3].a, VK_F1 + 4);
    EXPECT_EQ(window.calls[3].flags & 0xC000u, 0xC000u);
    EXPECT_EQ(window.calls[4].a, static_cast<UINT>('X'));
}

TEST_F(WindowEventsTest, VirtualKeysFollowTheKeyNotTheShiftedCharacter)
{
    // A Qt key code and whether it came from the keypad, with the virtual key it must give. Qt
    // reports the shifted character as the key, so '&' has to lead back to the '7' key it shares
    // on a US keyboard. The keypad flag separates the two sevens, but Return and the keypad's
    // Enter both give VK_RETURN. An unknown key gives 0.
    struct Case
    {
        int qtKey;
        bool keypad;
        UINT expected;
    };
    const Case cases[] = {
        {Qt::Key_Z, false, 'Z'},
        {Qt::Key_7, false, '7'},
        {Qt::Key_Ampersand, false, '7'},
        {Qt::Key_7, true, VK_NUMPAD0 + 7},
        {Qt::Key_Return, false, VK_RETURN},
        {Qt::Key_Enter, true, VK_RETURN},
        {Qt::Key_Escape, false, VK_ESCAPE},
        {Qt::Key_F12, false, VK_F1 + 11},
        {Qt::Key_Question, false, VK_OEM_2},
        {Qt::Key_Plus, true, VK_ADD},
        {Qt::Key_Delete, false, VK_DELETE},
        {Qt::Key_unknown, false, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VirtualKeyFromQt(c.qtKey, c.keypad), c.expected) << "Qt key 0x" << std::hex << c.qtKey;
}

TEST_F(WindowEventsTest, WhatTheTableLeavesGoesToQt)
{
    // The wheel handler passes the message on: Qt's handling ignores a wheel on a plain widget.
    QWheelEvent wheel(QPointF(5, 6), QPointF(5, 6), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Set to the opposite of what is expected, so that the check can pass only if handling the
    // event changed it. The press below starts as not accepted for the same reason.
    wheel.setAccepted(true);
    QCoreApplication::sendEvent(window.GetWidget(), &wheel);
    EXPECT_FALSE(wheel.isAccepted());

    // A handled message leaves the event accepted.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    press.setAccepted(false);
    QCoreApplication::sendEvent(window.GetWidget(), &press);
    EXPECT_TRUE(press.isAccepted());
}

TEST_F(WindowEventsTest, CloseAsksTheHandlerWhichMayKeepOrDestroyTheWindow)
{
    // Shown first, so that the check after the refused close can tell that the window also stayed
    // visible.
    window.GetWidget()->show();
    window.calls.clear();
    // QWidget::close() returns false when the close event was not accepted, which is how the
    // handler's refusal reaches the caller.
    EXPECT_FALSE(window.GetWidget()->close());
    EXPECT_TRUE(window.IsCreated());
    EXPECT_TRUE(window.IsWindowVisible());

    window.allowClose = true;
    window.GetWidget()->close();
    EXPECT_FALSE(window.IsCreated());
    // The first "close" is the refused one; the second went on to the base class and brought the
    // "destroy".
    EXPECT_EQ(window.Names(), (std::vector<std::string>{"close", "close", "destroy"}));
}

TEST_F(WindowEventsTest, ShowAndHideBecomeWmShowWindow)
{
    window.Show(SW_SHOW);
    window.Show(SW_HIDE);
    std::vector<std::string> names = window.Names();
    // Showing may also send size messages, which are not what this test is about.
    std::erase(names, "size");
    EXPECT_EQ(names, (std::vector<std::string>{"shown", "hidden"}));
}

namespace {
// Notes each message as a line of text with its arguments in it. No handler calls the base class.
class StateWindow : public TWindow
{
public:
    using TWindow::TWindow;
    std::vector<std::string> log;

    void EvPaint() { log.push_back("paint"); }
    void EvMove(const TPoint &origin)
    {
        log.push_back("move " + std::to_string(origin.x) + "," + std::to_string(origin.y));
    }
    void EvSetFocus(HWND) { log.push_back("setfocus"); }
    // The handle is that of the window getting the focus, and null when there is none to name.
    void EvKillFocus(HWND next) { log.push_back(next ? "killfocus to window" : "killfocus"); }
    void EvActivate(UINT state, bool, HWND) { log.push_back("activate " + std::to_string(state)); }
    void EvContextMenu(HWND window, const TPoint &p)
    {
        log.push_back(std::string(window == GetHandle() ? "menu " : "menu elsewhere ") + std::to_string(p.x) +
                      "," + std::to_string(p.y));
    }

    DECLARE_RESPONSE_TABLE(StateWindow);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(StateWindow, TWindow)
    EV_WM_PAINT,
    EV_WM_MOVE,
    EV_WM_SETFOCUS,
    EV_WM_KILLFOCUS,
    EV_WM_ACTIVATE,
    EV_WM_CONTEXTMENU,
END_RESPONSE_TABLE;
// clang-format on

using WindowStateEventsTest = OwlTest;
} // namespace

TEST_F(WindowStateEventsTest, PaintMoveFocusActivationAndContextMenuBecomeMessages)
{
    TWindow parent;
    parent.Attr.W = 300;
    parent.Attr.H = 200;
    // Made before its parent is created and never created by itself: parent.Create() creates it
    // too, so its widget is there for the calls below.
    auto *window = new StateWindow(&parent);
    ASSERT_TRUE(parent.Create());
    parent.Show(SW_SHOW);
    window->MoveWindow(10, 10, 100, 50);
    // Drops what creating, showing and moving the window noted.
    window->log.clear();

    // An invalidated window is painted by the event loop.
    window->Invalidate();
    ASSERT_TRUE(RunUntil([&] { return !window->log.empty() && window->log.back() == "paint"; }));
    window->log.clear();
    // Only tells the window of a move: the widget itself stays where it was, and the handler must
    // note the event's new position, 12,34.
    QMoveEvent move(QPoint(12, 34), QPoint(10, 10));
    QCoreApplication::sendEvent(window->GetWidget(), &move);
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(window->GetWidget(), &in);
    // This event is sent by hand with no other window taking the focus, so the handler gets a null
    // handle and notes the plain "killfocus".
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(window->GetWidget(), &out);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window->GetWidget(), &activate);
    QContextMenuEvent mouseMenu(QContextMenuEvent::Mouse, QPoint(1, 2), QPoint(101, 202));
    QCoreApplication::sendEvent(window->GetWidget(), &mouseMenu);
    // The same points as for the mouse, but a menu asked for by keyboard must arrive as -1,-1, the
    // Windows convention for a menu without a mouse position. The mouse's menu carries the global
    // point, 101,202.
    QContextMenuEvent keyMenu(QContextMenuEvent::Keyboard, QPoint(1, 2), QPoint(101, 202));
    QCoreApplication::sendEvent(window->GetWidget(), &keyMenu);

    EXPECT_EQ(window->log, (std::vector<std::string>{"move 12,34", "setfocus", "killfocus", "activate 1",
                                                     "menu 101,202", "menu -1,-1"}));
}

TEST_F(WindowEventsTest, AClickAChildWindowLeavesGoesNoFurther)
{
    auto *child = new TWindow(&window);
    child->Attr.W = 50;
    child->Attr.H = 50;
    // The parent already exists when this child is added, so the child has to be created by its
    // own call.
    ASSERT_TRUE(child->Create());
    window.Show(SW_SHOW);
    window.calls.clear();
    QWidget *target = child->GetWidget();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Qt offers a mouse press that a widget ignores to its parent widget. The child has no handler
    // for it, so the event must come back accepted, or the parent would note an "ldown" for a
    // click that was not on it.
    QApplication::sendEvent(target, &press);
    EXPECT_TRUE(press.isAccepted());
    EXPECT_TRUE(window.calls.empty());
}
