#pragma once
// The window class of the window layer. A TWindow owns one widget of ours; Qt's events on that widget
// become window messages (WM_PAINT, WM_SIZE, mouse, keys, focus, timers, close, show, activation) that go
// through the class's response table first. What the table does not handle, or what a handler passes on
// with DefaultProcessing (or by calling the base class's EvXxx), gets the widget's normal Qt handling.
// Hooks on the window (MessageHook.h) see every message before the table does.
//
// A top-level window (one without WS_CHILD, also when it has an owner) that the window system moves or sizes
// in its normal state, which is what the user's dragging does, hears of it as Windows tells it:
// WM_ENTERSIZEMOVE before the first WM_MOVE or WM_SIZE, and WM_EXITSIZEMOVE once the moves have settled, on
// the next turn of the event loop after the last of them. While WM_ENTERSIZEMOVE is handled, the window's
// rectangle is still the one it had before the move. The program's own moves and sizes are not bracketed, nor
// are the window system's answers to them, which may come in steps a turn of the loop later.
//
// The window object and its widget have separate lives, as in Windows: Create makes the widget (and the
// widgets of the child windows), Destroy ends it, and the object can be created again. Deleting a window
// destroys it and deletes its child window objects. GUI thread only, except PostMessage.

#include "platform/OrxString.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/Geometry.h"
#include "platform/owl/OwnGeometryEchoes.h"
#include "platform/owl/ResponseTable.h"
#include "platform/owl/WindowMessages.h"

#include <QtCore/qnamespace.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QEvent;
class QImage;
class QRect;
class QRegion;
class QWidget;
class TApplication;
class TDC;
class TModule;

namespace owl_detail {
class ScrollBarWidget;
}

// Cursors: a handle names a standard cursor (IDC_xxx), made by LoadCursor.
using HCURSOR = struct HCURSOR__ *;
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_UPARROW = 32516;
constexpr int IDC_SIZENWSE = 32642;
constexpr int IDC_SIZENESW = 32643;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEALL = 32646;
constexpr int IDC_NO = 32648;
constexpr int IDC_HAND = 32649;
constexpr int IDC_APPSTARTING = 32650;
constexpr int IDC_HELP = 32651;

// TrackMouseEvent: WM_MOUSEHOVER once when the mouse has rested on the window for the hover time (within
// a few pixels), WM_MOUSELEAVE once when it leaves the window.
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
// The system's hover time (400 ms).
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
constexpr DWORD TME_CANCEL = 0x80000000;
struct TRACKMOUSEEVENT
{
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};

// The creation attributes of a window; they count when the window is created.
struct TWindowAttr
{
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0;
    int Y = 0;
    int W = 0;
    int H = 0;
    int Id = 0;
};

class TWindow : public TEventHandler
{
public:
    // A window with a parent is a child window (WS_CHILD | WS_VISIBLE) placed at 0, 0 with no size; one
    // without is an overlapped top-level window placed by the system. The module defaults to the
    // application's.
    explicit TWindow(TWindow *parent = nullptr, const ORX::String &title = {}, TModule *module = nullptr);
    ~TWindow() override;
    TWindow(const TWindow &) = delete;
    TWindow &operator=(const TWindow &) = delete;

    TWindowAttr Attr;

    // Makes the widget, runs SetupWindow (which creates the child windows) and shows the window when its
    // style has WS_VISIBLE. False when the parent has no widget yet.
    virtual bool Create();
    // Sends WM_DESTROY to the child windows and to this one and ends their widgets. The objects stay.
    virtual void Destroy(int retVal = 0);

    HWND GetHandle() const { return mHandle; }
    QWidget *GetWidget() const { return mWidget; }
    bool IsCreated() const { return mWidget != nullptr; }
    TWindow *GetParent() const { return mParent; }
    // Moves a window that is not created yet under another parent (null: none), as the constructor would
    // have placed it: a window with a parent becomes a child window. False once the window exists.
    bool SetParent(TWindow *parent);
    TModule *GetModule() const { return mModule; }
    void SetModule(TModule *module) { mModule = module; }
    static TApplication *GetApplication();
    int GetId() const { return Attr.Id; }
    // The child windows, in creation order of their objects.
    const std::vector<TWindow *> &GetChildren() const { return mChildren; }
    TWindow *ChildWithId(int id) const;
    // Whether the parent's SetupWindow creates this window with itself (true unless switched off; dialogs
    // switch it off).
    void EnableAutoCreate() { mAutoCreate = true; }
    void DisableAutoCreate() { mAutoCreate = false; }
    bool IsAutoCreate() const { return mAutoCreate; }

    // ShowWindow's commands (SW_xxx); answers whether the window was visible. Before the window exists
    // this only sets or clears WS_VISIBLE in its style.
    bool Show(int cmdShow);
    bool IsWindowVisible() const;
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    void SetCaption(const ORX::String &title);
    // The text shown while the mouse rests on the window; empty: none.
    void SetToolTip(const ORX::String &text);
    ORX::String GetToolTip() const;
    // The font of the window's own text (a control's caption, its children's unless they have their own).
    void SetWindowFont(const TFont &font, bool redraw = true);
    const ORX::String &GetCaption() const { return mTitle; }
    // Gives the window the keyboard focus; answers the handle that had it.
    HWND SetFocus();

    // The window's rectangle in screen coordinates and its client rectangle (origin 0, 0).
    TRect GetWindowRect() const;
    TRect GetClientRect() const;
    // Moves a child window within its parent's client area, a top-level window on the screen.
    bool MoveWindow(int x, int y, int w, int h, bool repaint = false);
    bool MoveWindow(const TRect &rect, bool repaint = false);
    void Invalidate(bool erase = true);
    // Switches the window's redrawing off (nothing of it is painted, so moves and shows do not flicker)
    // or on again (WM_SETREDRAW); the caller repaints it after.
    void SetRedraw(bool redraw);
    bool IsRedrawOn() const;
    void InvalidateRect(const TRect &rect, bool erase = true);

    // Window timers: WM_TIMER with the id every elapse milliseconds (at least 10) until KillTimer. Setting
    // an id again restarts it. Answers the id, or 0 when the window has no widget.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse);
    bool KillTimer(UINT_PTR id);

    // Handles the message now, through the response table.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queues the message for the window; it is handled by the event loop in posting order. Any thread.
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // The message's handler from the response table, or its default processing.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Inside a handler: the default processing of the message being handled (done once; later calls
    // answer the same result). For a message that came from a Qt event this is the widget's own Qt
    // handling of the event, run there and then, so a handler sees its effect (the typed character in
    // the text) when DefaultProcessing returns.
    LRESULT DefaultProcessing();
    // Inside a handler of a message that came from a Qt event: the event ends with this window, also where
    // the widget's own handling (DefaultProcessing) had no use for it. Qt passes a key or wheel the widget
    // ignored on to the parent window; a control that owns the keyboard while it is open (a cell editor over
    // a grid) keeps its keys with this.
    void KeepEvent();

    // WM_COMMAND: the command's or the control notification's handler in this window's table.
    virtual LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode);
    // WM_COMMAND_ENABLE: the command's enable handler in this window's table; a command with a handler
    // and no enable handler is enabled.
    virtual void EvCommandEnable(TCommandEnabler &commandEnabler);

    // Whether the window may close; the default asks every child window.
    virtual bool CanClose();
    // Closes the window when CanClose agrees: destroys it.
    virtual void CloseWindow(int retVal = 0);
    // The application's idle work; the default passes it to every child window. True asks for more.
    virtual bool IdleAction(long idleCount);

    // A message box owned by this window; an empty caption is the application's name.
    int MessageBox(const ORX::String &text, const ORX::String &caption = {}, UINT type = MB_OK);

    // Handlers with the default behaviour, for derived handlers to pass a message on.
    void EvPaint() { DefaultProcessing(); }
    void EvSize(UINT, const TSize &) { DefaultProcessing(); }
    void EvMove(const TPoint &) { DefaultProcessing(); }
    void EvMouseMove(UINT, const TPoint &) { DefaultProcessing(); }
    void EvLButtonDown(UINT, const TPoint &) { DefaultProcessing(); }
    void EvLButtonUp(UINT, const TPoint &) { DefaultProcessing(); }
    void EvLButtonDblClk(UINT, const TPoint &) { DefaultProcessing(); }
    void EvRButtonDown(UINT, const TPoint &) { DefaultProcessing(); }
    void EvRButtonUp(UINT, const TPoint &) { DefaultProcessing(); }
    void EvRButtonDblClk(UINT, const TPoint &) { DefaultProcessing(); }
    void EvMButtonDown(UINT, const TPoint &) { DefaultProcessing(); }
    void EvMButtonUp(UINT, const TPoint &) { DefaultProcessing(); }
    void EvMouseWheel(UINT, int, const TPoint &) { DefaultProcessing(); }
    void EvKeyDown(UINT, UINT, UINT) { DefaultProcessing(); }
    void EvKeyUp(UINT, UINT, UINT) { DefaultProcessing(); }
    void EvChar(UINT, UINT, UINT) { DefaultProcessing(); }
    void EvSysKeyDown(UINT, UINT, UINT) { DefaultProcessing(); }
    void EvSysKeyUp(UINT, UINT, UINT) { DefaultProcessing(); }
    void EvSetFocus(HWND) { DefaultProcessing(); }
    void EvKillFocus(HWND) { DefaultProcessing(); }
    void EvTimer(UINT_PTR) { DefaultProcessing(); }
    void EvClose() { DefaultProcessing(); }
    void EvDestroy() { DefaultProcessing(); }
    void EvShowWindow(bool, UINT) { DefaultProcessing(); }
    void EvActivate(UINT, bool, HWND) { DefaultProcessing(); }
    void EvContextMenu(HWND, const TPoint &) { DefaultProcessing(); }
    void EvHScroll(UINT, int, HWND) { DefaultProcessing(); }
    void EvVScroll(UINT, int, HWND) { DefaultProcessing(); }
    bool EvSetCursor(HWND, UINT, UINT) { return DefaultProcessing() != 0; }
    void EvMouseLeave() { DefaultProcessing(); }
    void EvMouseHover(UINT, const TPoint &) { DefaultProcessing(); }
    bool EvEraseBkgnd(TDC &) { return DefaultProcessing() != 0; }
    // The default processing lets go of the mouse capture when the window holds it.
    void EvCancelMode() { DefaultProcessing(); }
    void EvCaptureChanged(HWND) { DefaultProcessing(); }

    // The window's own scroll bars, which WS_HSCROLL and WS_VSCROLL give it along the right and bottom
    // edges of its client area; they report to the window as WM_HSCROLL and WM_VSCROLL with no control
    // handle, and move only when the program sets their position. bar is SB_HORZ or SB_VERT. SetScrollInfo
    // answers the position after the change; the getters answer false (or 0) for a bar the window lacks.
    int SetScrollInfo(int bar, const SCROLLINFO &info, bool redraw = true);
    bool GetScrollInfo(int bar, SCROLLINFO &info) const;
    int SetScrollPos(int bar, int position, bool redraw = true);
    int GetScrollPos(int bar) const;
    void SetScrollRange(int bar, int minimum, int maximum, bool redraw = true);
    void GetScrollRange(int bar, int &minimum, int &maximum) const;

    // The cursor shown over the client area when WM_SETCURSOR is left to the default processing (null:
    // the arrow).
    void SetCursor(HCURSOR cursor) { mCursor = cursor; }
    HCURSOR GetClassCursor() const { return mCursor; }

    // The part of the client area that the widget's latest paint event asked for: what a WM_PAINT handler
    // paints (a paint DC's update rectangle).
    const TRect &GetPaintRect() const { return mPaintRect; }
    // The rectangles of that part, whose bounds the paint rectangle is.
    const TRegion &GetPaintRegion() const { return mPaintRegion; }
    // The image that the window's pixels are kept in once a client DC has drawn on it (TClientDC), or
    // null: from then on WM_PAINT paints into it and the widget shows it, so drawing outside WM_PAINT
    // stays until the next paint of that part.
    QImage *GetBackingImage() const { return mBacking.get(); }
    QImage &EnsureBackingImage();

    // The widget's own Qt handling of an event, without the window layer (the widget class's event()).
    using QtHandling = std::function<void(QEvent &)>;
    // Called by the window's widget, or for a control by a filter on its widget: translates one Qt event
    // into its messages. Default processing of those messages runs qtHandling, once per event: for a key
    // that types characters at the default processing of its first WM_CHAR (so a handler that swallows
    // the character swallows the key), for any other event at the first message that asks for it. Answers
    // false when the event made no message, which leaves it to Qt; then nothing ran. An event that a
    // handler took is accepted; one that Qt handled keeps Qt's answer, so keys and clicks a widget
    // ignores go on to its parents as in Qt.
    bool ReceiveQtEvent(QEvent &event, const QtHandling &qtHandling);
    // Called by the window's widget when Qt deletes it under the window.
    void WidgetDeleted();

protected:
    // Runs once the widget exists, before it is shown; the default creates the child windows that are
    // created with their parent.
    virtual void SetupWindow();
    // Makes the widget of this window class; a subclass of ours so that its events reach the window.
    virtual QWidget *CreateWidget(QWidget *parent, Qt::WindowFlags flags);
    // Makes a widget that someone else owns (a dialog's control) this window's widget; the window lets
    // go of it without deleting it.
    void AttachWidget(QWidget *widget);
    // Processing of a message that no handler took: closing on WM_CLOSE, the end of the event loop when
    // the main window is destroyed, Qt's handling for messages that came from Qt events, else 0.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Whether the message being handled came from a Qt event of the widget.
    bool IsQtDispatch() const;
    void CreateChildren();

private:
    struct Dispatch;
    struct QtEventRun;

    LRESULT Run(UINT message, WPARAM wParam, LPARAM lParam, bool fromQt);
    LRESULT RunHandlers(UINT message, WPARAM wParam, LPARAM lParam, bool fromQt);
    // Dispatches a message made from the Qt event being received.
    void DispatchQt(UINT message, WPARAM wParam, LPARAM lParam);
    // The default processing of a message made from the Qt event being received.
    void RunQtHandling(UINT message);
    bool TranslateQtEvent(QEvent &event);
    bool TranslateMouse(QEvent &event);
    bool TranslateKey(QEvent &event);
    bool TranslateGeometry(QEvent &event);
    bool IsUserSizeMove(const QEvent &event);
    TRect RectBefore(const QEvent &event) const;
    TRect ClientRectBefore(const QEvent &event) const;
    void EndUserSizeMove(unsigned burst);
    void ApplyAttributes();
    void ReleaseWidget();
    void ForgetWidget();
    owl_detail::ScrollBarWidget *ScrollBar(int bar) const;
    void CreateScrollBars();
    void LayoutScrollBars();
    bool Paint(const QRegion &region);
    friend bool TrackMouseEvent(TRACKMOUSEEVENT *track);

    TWindow *mParent;
    TModule *mModule;
    ORX::String mTitle;
    std::vector<TWindow *> mChildren;
    QWidget *mWidget = nullptr;
    HWND mHandle = nullptr;
    bool mAutoCreate = true;
    bool mDestroying = false;
    Dispatch *mDispatch = nullptr;
    // The Qt event being received; these nest when a handler makes Qt deliver another.
    QtEventRun *mQtEvent = nullptr;
    // Window timer ids by Qt's timer ids.
    std::map<int, UINT_PTR> mTimers;
    TRect mPaintRect;
    TRegion mPaintRegion;
    bool mBorrowedWidget = false;
    owl_detail::ScrollBarWidget *mScrollBars[2] = {nullptr, nullptr};
    HCURSOR mCursor = nullptr;
    bool mTrackLeave = false;
    std::unique_ptr<QImage> mBacking;
    // With a backing image: the parts that need WM_PAINT; other paints only show the image.
    TRegion mInvalid;
    // The user's move or resize under way: the window's rectangle before it, its number (the end put off
    // by an earlier move ends no later one) and whether WM_ENTERSIZEMOVE is being handled.
    TRect mRectBeforeSizeMove;
    bool mUserSizeMove = false;
    unsigned mSizeMoveBurst = 0;
    bool mEnteringSizeMove = false;
    // The program's own moves and sizes of a top-level window, until the window system has answered them.
    owl_detail::OwnGeometryEchoes mOwnGeometry;
    // Expires with the object, so a dispatch that deleted its window touches nothing after the handler.
    std::shared_ptr<char> mLife = std::make_shared<char>();
};

// Sends a message to a window now, or to a control's class when no window object has the handle; GUI
// thread only (0 from any other thread or for a stale handle).
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues a message for a window; false for a stale handle. Any thread. The message is dropped if the
// window is gone when its turn comes.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Mouse capture: the window gets every mouse message, wherever the mouse is (its coordinates may then
// lie outside the window), until ReleaseCapture or another window takes it. The window that loses it
// hears WM_CAPTURECHANGED with the new one's handle. SetCapture answers the previous holder.
//
// A menu, pop-up or dialog that opens takes the mouse from the holder, as on Windows: the holder hears
// WM_CANCELMODE (whose default processing lets the capture go) and then WM_CAPTURECHANGED, so a drag, rubber
// band or auto-scroll of its never runs on under an open menu. So does disabling the holder or a window
// that holds it (EnableWindow).
HWND SetCapture(HWND window);
bool ReleaseCapture();
HWND GetCapture();
// Ends the mouse mode of the capture holder as an opening menu, pop-up or dialog does: WM_CANCELMODE to it,
// then the capture let go (WM_CAPTURECHANGED) whatever its handler did. Nothing without a holder. The modal
// service calls it before each menu, message box and dialog it runs (answered by a responder or shown), and
// every pop-up, modal or dialog window shown calls it.
void CancelMode();

// Standard cursors; an instance other than null (a module's own cursors) gives nothing.
HCURSOR LoadCursor(HINSTANCE instance, int id);
// Shows the cursor over the window whose WM_SETCURSOR or mouse message is being handled (the capture
// holder while there is one); answers the cursor shown before. Null hides the cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// Asks for WM_MOUSEHOVER when the mouse rests on the window (TME_HOVER, after dwHoverTime milliseconds) and
// WM_MOUSELEAVE when it leaves it (TME_LEAVE), or no longer (with TME_CANCEL). Each request is answered
// once; leaving the window ends a hover request as well.
bool TrackMouseEvent(TRACKMOUSEEVENT *track);
