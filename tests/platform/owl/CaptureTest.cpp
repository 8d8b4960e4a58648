// Mouse capture, cursors and WM_MOUSELEAVE: a window that holds the capture hears every mouse message in
// its own coordinates, also from outside it, until it lets go; a menu, pop-up or dialog that opens ends the
// holder's mouse mode (WM_CANCELMODE, then the capture let go); the window under the mouse chooses the
// cursor through WM_SETCURSOR.

#include "platform/owl/DialogResource.h"
#include "platform/owl/DragDrop.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace {
// Writes each message it hears into a shared log, prefixed with its name, so a test can compare
// the order across windows. The handlers use the log without a check, so it must be set before the
// first message arrives.
class MouseWindow : public TWindow
{
public:
    MouseWindow(TWindow *parent, const char *name, int x, int y) : TWindow(parent), mName(name)
    {
        Attr.X = x;
        Attr.Y = y;
        Attr.W = Attr.H = 100;
    }

    std::vector<std::string> *log = nullptr;
    // Makes a press start a drag; the release handler lets the capture go again.
    bool captureOnPress = false;
    // Whether WM_CANCELMODE is left to the default processing, which lets the capture go.
    bool cancelModeByDefault = true;
    // Null leaves the choice of cursor to the default processing.
    HCURSOR ownCursor = nullptr;

    void EvLButtonDown(UINT, const TPoint &point)
    {
        Write("down", point);
        if (captureOnPress)
            SetCapture(GetHandle());
    }
    void EvLButtonUp(UINT, const TPoint &point)
    {
        // Logged before the capture is let go, because ReleaseCapture sends the capture change at
        // once: "up" always stands before "capture changed to none".
        Write("up", point);
        if (GetCapture() == GetHandle())
            ReleaseCapture();
    }
    void EvMouseMove(UINT, const TPoint &point) { Write("move", point); }
    void EvCancelMode()
    {
        // Noted before the default processing runs, since that may release the capture and so add
        // its own entry. Without the default processing the window still holds the capture when
        // this handler returns.
        log->push_back(mName + " cancel mode");
        if (cancelModeByDefault)
            DefaultProcessing();
    }
    void EvCaptureChanged(HWND next)
    {
        // A null handle means the capture was released; otherwise another window took it.
        log->push_back(mName + " capture changed to " + (next ? "a window" : "none"));
    }
    bool EvSetCursor(HWND, UINT hitTest, UINT mouseMessage)
    {
        log->push_back(mName + " setcursor " + std::to_string(hitTest) + " " + std::to_string(mouseMessage));
        // Without a cursor of its own, the window passes on the default's answer. With one, it
        // sets it through the global function, as TWindow has a SetCursor member too, and returns
        // true to say that the cursor is settled.
        if (!ownCursor)
            return DefaultProcessing() != 0;
        ::SetCursor(ownCursor);
        return true;
    }
    void EvMouseLeave() { log->push_back(mName + " leave"); }

    DECLARE_RESPONSE_TABLE(MouseWindow);

private:
    void Write(const char *what, const TPoint &point)
    {
        log->push_back(mName + " " + what + " " + std::to_string(point.x) + " " + std::to_string(point.y));
    }

    std::string mName;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(MouseWindow, TWindow)
    EV_WM_LBUTTONDOWN,
    EV_WM_LBUTTONUP,
    EV_WM_MOUSEMOVE,
    EV_WM_CANCELMODE,
    EV_WM_CAPTURECHANGED,
    EV_WM_SETCURSOR,
    EV_WM_MOUSELEAVE,
END_RESPONSE_TABLE;
// clang-format on

void Mouse(TWindow &window, QEvent::Type type, QPoint where, Qt::MouseButtons buttons)
{
    QWidget *widget = window.GetWidget();
    // Qt names no button as the cause of a move; presses and releases here are the left button's.
    // The buttons argument is the state after the event, so a release passes NoButton.
    Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, where, widget->mapToGlobal(where), button, buttons, Qt::NoModifier);
    // sendEvent delivers before it returns, so the log is complete when the caller looks at it.
    QCoreApplication::sendEvent(widget, &event);
}

// A frame with two children side by side, both writing to one log. The member order matters: the
// scope needs the script and the children need the frame, so each is built after what it uses and
// destroyed before it.
class CaptureTest : public OwlTest
{
protected:
    void SetUp() override
    {
        frame.Attr.X = frame.Attr.Y = 50;
        frame.Attr.W = 300;
        frame.Attr.H = 200;
        // Set before the frame is created, as creating and showing windows may already send
        // messages; the clear below drops whatever those left.
        left.log = right.log = &log;
        ASSERT_TRUE(frame.Create());
        frame.Show(SW_SHOW);
        log.clear();
    }
    // The capture belongs to no single window object, so a test that ends while holding it must
    // not leave it to the next one.
    void TearDown() override { ReleaseCapture(); }

    std::vector<std::string> log;
    ScriptedModalResponder script;
    ScopedModalResponder scope{script};
    TWindow frame;
    MouseWindow left{&frame, "left", 10, 10};
    MouseWindow right{&frame, "right", 150, 10};
};

// The smallest dialog that serves the modal case; its button is not pressed, as the script closes
// the dialog with IDOK.
const DialogItem kOkItems[] = {{"button", IDOK, "OK", 10, 10, 40, 14, WS_TABSTOP}};
const DialogResource kOkDialog{"Question", 0, 0, 100, 40, WS_POPUP, 8, kOkItems};
} // namespace

TEST_F(CaptureTest, ADragThatLeavesTheWindowKeepsReportingMovesUntilRelease)
{
    left.captureOnPress = true;
    Mouse(left, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
    EXPECT_EQ(GetCapture(), left.GetHandle());
    log.clear();
    // Over the other window, over the frame beside both, and back: all the capture holder's, in its own
    // coordinates (the frame's point (2, 2) is left of and above it).
    Mouse(right, QEvent::MouseMove, {20, 30}, Qt::LeftButton);
    Mouse(frame, QEvent::MouseMove, {2, 2}, Qt::LeftButton);
    Mouse(right, QEvent::MouseButtonRelease, {40, 40}, Qt::NoButton);
    // Released: the mouse is the other window's again.
    Mouse(right, QEvent::MouseMove, {41, 41}, Qt::NoButton);
    // The children's origins are (150, 10) and (10, 10), so a point in the right one gains 140 in
    // x for the left one: (20, 30) becomes (160, 30) and (40, 40) becomes (180, 40). The frame's
    // (2, 2) becomes 2 - 10 = -8 on both axes. No setcursor appears until the capture is gone.
    const std::vector<std::string> expected{
        "left move 160 30",      "left move -8 -8",  "left up 180 40", "left capture changed to none",
        "right setcursor 1 512", "right move 41 41",
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CaptureTest, TakingTheCaptureTellsTheWindowThatHadIt)
{
    EXPECT_EQ(SetCapture(left.GetHandle()), nullptr);
    EXPECT_EQ(SetCapture(right.GetHandle()), left.GetHandle());
    // Only the former holder is told; the window that takes the capture gets no message for it.
    EXPECT_EQ(log, std::vector<std::string>{"left capture changed to a window"});
    EXPECT_EQ(GetCapture(), right.GetHandle());
    // A destroyed holder leaves no capture behind.
    right.Destroy();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CaptureTest, TheWindowUnderTheMouseChoosesTheCursor)
{
    struct Case
    {
        const char *name;
        HCURSOR own;
        HCURSOR classCursor;
        Qt::CursorShape shape;
    };
    // In order of precedence: the window's own cursor wins, then the class cursor, then the arrow
    // when neither is set.
    const Case cases[] = {
        {"its own choice", LoadCursor(nullptr, IDC_CROSS), nullptr, Qt::CrossCursor},
        {"the class cursor", nullptr, LoadCursor(nullptr, IDC_SIZEWE), Qt::SizeHorCursor},
        {"the arrow", nullptr, nullptr, Qt::ArrowCursor},
    };
    for (const Case &c : cases)
    {
        left.ownCursor = c.own;
        left.SetCursor(c.classCursor);
        // A shape that no case expects, so a cursor left untouched fails, even in the arrow case.
        left.GetWidget()->setCursor(Qt::BusyCursor);
        log.clear();
        Mouse(left, QEvent::MouseMove, {5, 5}, Qt::NoButton);
        EXPECT_EQ(left.GetWidget()->cursor().shape(), c.shape) << c.name;
        // Stops here on an empty log, because front() below needs at least one entry.
        ASSERT_FALSE(log.empty()) << c.name;
        EXPECT_EQ(log.front(), "left setcursor 1 512") << c.name;
    }
    EXPECT_EQ(LoadCursor(nullptr, 12345), nullptr) << "no such standard cursor";
    // While a window holds the capture, no window is asked.
    SetCapture(left.GetHandle());
    log.clear();
    Mouse(left, QEvent::MouseMove, {6, 6}, Qt::NoButton);
    EXPECT_EQ(log, std::vector<std::string>{"left move 6 6"});
}

TEST_F(CaptureTest, MouseLeaveComesOnceForEachRequest)
{
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, left.GetHandle(), 0};
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(left.GetWidget(), &leave);
    EXPECT_TRUE(log.empty()) << "not asked for";
    ASSERT_TRUE(TrackMouseEvent(&track));
    // One request and two leaves: the first leave uses the request up, so the second is not
    // reported.
    QCoreApplication::sendEvent(left.GetWidget(), &leave);
    QCoreApplication::sendEvent(left.GetWidget(), &leave);
    EXPECT_EQ(log, std::vector<std::string>{"left leave"});
    log.clear();
    // A cancel with nothing pending, then a request, then a cancel of that request. The next leave
    // must find none outstanding.
    track.dwFlags = TME_LEAVE | TME_CANCEL;
    TrackMouseEvent(&track);
    track.dwFlags = TME_LEAVE;
    TrackMouseEvent(&track);
    track.dwFlags = TME_LEAVE | TME_CANCEL;
    TrackMouseEvent(&track);
    QCoreApplication::sendEvent(left.GetWidget(), &leave);
    EXPECT_TRUE(log.empty()) << "cancelled";
}

TEST_F(CaptureTest, AMenuPopupOrDialogThatOpensEndsTheHoldersMouseMode)
{
    struct Case
    {
        const char *name;
        std::function<void()> open;
        // Whether opening it takes the mouse from the left window, which holds the capture before
        // each case.
        bool ends;
    };
    const Case cases[] = {
        {"a pop-up menu tracked",
         [this] {
             // The answer is queued first, because TrackPopupMenu returns only once the menu has
             // been answered. The message box, dialog and modal loop below follow the same order.
             script.ChooseMenuItem(0);
             TPopupMenu menu;
             menu.AppendMenu(MF_STRING, 100, "Entry");
             menu.TrackPopupMenu(TPM_RETURNCMD, TPoint(60, 60), frame.GetHandle());
         },
         true},
        {"a message box",
         [this] {
             script.AnswerMessageBox(IDOK);
             MessageBox(frame.GetHandle(), "Text", "Caption", MB_OK);
         },
         true},
        {"a modal dialog",
         [this] {
             script.WorkDialog([](TDialog &dialog) { dialog.CloseWindow(IDOK); });
             TDialog dialog(&frame, kOkDialog);
             dialog.Execute();
         },
         true},
        {"a modal loop's window",
         [this] {
             script.WorkModalWindow([](TWindow &window) { EndModalLoop(window, IDOK); });
             TWindow window(nullptr, "Preview");
             ASSERT_TRUE(window.Create());
             RunModalLoop(window);
         },
         true},
        {"a Qt menu shown",
         [] {
             // popup() and show() return without waiting for the user, so these cases need no
             // scripted answer and close the window themselves.
             QMenu menu;
             menu.addAction("Entry");
             menu.popup(QPoint(60, 60));
             menu.close();
         },
         true},
        {"a Qt dialog shown without a loop",
         [] {
             QDialog dialog;
             dialog.show();
             dialog.close();
         },
         true},
        {"the holder's frame disabled",
         [this] {
             // Disabling the parent counts although the holder itself is not the window named;
             // disabling its sibling, the last case, does not.
             frame.EnableWindow(false);
             frame.EnableWindow(true);
         },
         true},
        {"a window of the program's own shown",
         [] {
             QWidget window;
             window.show();
             window.close();
         },
         false},
        {"the other window disabled",
         [this] {
             right.EnableWindow(false);
             right.EnableWindow(true);
         },
         false},
    };
    for (const Case &c : cases)
    {
        // Taken anew for each case, since the one before may have ended it; the log is cleared
        // afterwards so that it holds only what opening causes.
        SetCapture(left.GetHandle());
        log.clear();
        c.open();
        if (c.ends)
        {
            // The holder is first asked to end its mode and only then loses the capture, with no
            // new holder named.
            const std::vector<std::string> expected{"left cancel mode", "left capture changed to none"};
            EXPECT_EQ(log, expected) << c.name;
            EXPECT_EQ(GetCapture(), nullptr) << c.name;
        }
        else
        {
            EXPECT_TRUE(log.empty()) << c.name;
            EXPECT_EQ(GetCapture(), left.GetHandle()) << c.name;
        }
        // Needed after the cases that leave the capture in place, so that each case starts from
        // none.
        ReleaseCapture();
    }
    // Every scripted answer was used, and nothing modal opened that the script did not expect.
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(CaptureTest, AMenuTakesTheMouseFromAHolderThatKeepsItThroughCancelMode)
{
    // The handler now only logs the message and keeps the capture, so the release seen below must
    // come from opening the menu.
    left.cancelModeByDefault = false;
    SetCapture(left.GetHandle());
    log.clear();
    script.ChooseMenuItem(0);
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, 100, "Entry");
    menu.TrackPopupMenu(TPM_RETURNCMD, TPoint(60, 60), frame.GetHandle());
    // The same two entries as with a holder that gives way, so a window cannot tell the cases
    // apart by its messages.
    const std::vector<std::string> expected{"left cancel mode", "left capture changed to none"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(GetCapture(), nullptr);
    // Without a holder nothing is told.
    log.clear();
    CancelMode();
    EXPECT_TRUE(log.empty());
}

TEST_F(CaptureTest, CancelModeLeftToTheDefaultLetsGoOfTheCapture)
{
    // Sent to a window that does not hold the capture, it changes nothing.
    SetCapture(left.GetHandle());
    log.clear();
    ::SendMessage(right.GetHandle(), WM_CANCELMODE);
    // The right window did run the default processing, yet the left one heard nothing: the default
    // releases the capture only for the window that holds it.
    EXPECT_EQ(log, std::vector<std::string>{"right cancel mode"});
    EXPECT_EQ(GetCapture(), left.GetHandle());
    log.clear();
    ::SendMessage(left.GetHandle(), WM_CANCELMODE);
    const std::vector<std::string> expected{"left cancel mode", "left capture changed to none"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(GetCapture(), nullptr);
}
