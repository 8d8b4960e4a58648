#include "platform/owl/TWindow.h"

#include "platform/owl/DialogControls.h"
#include "platform/owl/FrameMessages.h"
#include "platform/owl/GuiThreadCheck.h"
#include "platform/owl/MessageHook.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/MouseHover.h"
#include "platform/owl/PlainText.h"
#include "platform/owl/QtText.h"
#include "platform/owl/ScrollBarWidget.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TDC.h"
#include "platform/owl/VirtualKeys.h"
#include "platform/owl/WindowHandles.h"
#include "platform/owl/WindowWidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

using owl_detail::toQString;

namespace {
// Windows never runs a window timer faster than this.
constexpr UINT kMinimumTimerElapse = 10;

UINT keyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT state = 0;
    if (buttons.testFlag(Qt::LeftButton))
        state |= MK_LBUTTON;
    if (buttons.testFlag(Qt::RightButton))
        state |= MK_RBUTTON;
    if (buttons.testFlag(Qt::MiddleButton))
        state |= MK_MBUTTON;
    if (modifiers.testFlag(Qt::ShiftModifier))
        state |= MK_SHIFT;
    if (modifiers.testFlag(Qt::ControlModifier))
        state |= MK_CONTROL;
    return state;
}

LPARAM pointParam(QPoint point)
{
    return MAKELPARAM(point.x(), point.y());
}

UINT buttonMessage(QEvent::Type type, Qt::MouseButton button)
{
    int column = type == QEvent::MouseButtonPress ? 0 : type == QEvent::MouseButtonRelease ? 1 : 2;
    switch (button)
    {
    case Qt::LeftButton:
        return WM_LBUTTONDOWN + static_cast<UINT>(column);
    case Qt::RightButton:
        return WM_RBUTTONDOWN + static_cast<UINT>(column);
    case Qt::MiddleButton:
        return WM_MBUTTONDOWN + static_cast<UINT>(column);
    default:
        return 0;
    }
}
} // namespace

namespace {
TRegion toTRegion(const QRegion &region)
{
    TRegion rects;
    for (const QRect &rect : region)
        rects.Add(TRect(rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()));
    return rects;
}

// One count for the process, also for widgets of ours that other libraries make.
int gEventDepth = 0;

// The mouse capture: its window's widget and handle. GUI thread.
QPointer<QWidget> gCaptureWidget;
HWND gCaptureHandle = nullptr;
// The window whose mouse message is being handled, where SetCursor shows its cursor.
QPointer<QWidget> gCursorWidget;
HCURSOR gCursor = nullptr;

// The menu request a window is handling or left to its default processing: Qt hands a request that nobody
// took on to the parent widgets, and each window above hears WM_CONTEXTMENU with the handle of the window
// the user asked in, as Windows' default processing passes the message to the parent unchanged. GUI thread.
struct PassedMenuRequest
{
    HWND origin = nullptr;
    QPointer<QWidget> from;
    QPoint global;
    QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse;
};
PassedMenuRequest gPassedMenuRequest;

// The window a menu request arriving at the widget was asked in: the one that passed it on when the
// request comes up from a widget inside this one, else the widget's own.
HWND menuRequestOrigin(QWidget *widget, HWND own, const QContextMenuEvent &request)
{
    const PassedMenuRequest passed = std::exchange(gPassedMenuRequest, {});
    if (passed.from && passed.from != widget && widget->isAncestorOf(passed.from) &&
        passed.global == request.globalPos() && passed.reason == request.reason() && IsWindow(passed.origin))
        return passed.origin;
    return own;
}

bool isMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseMove || type == QEvent::MouseButtonPress ||
           type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
}

// A window that takes the mouse from the capture holder when it shows: a menu or other pop-up, a dialog, a
// modal window.
bool takesTheMouse(const QWidget &widget)
{
    const Qt::WindowType type = widget.windowType();
    return widget.isWindow() && (type == Qt::Popup || type == Qt::Dialog || widget.isModal());
}

// Sends the mouse events that Qt delivers to any other widget to the capture holder, in its coordinates,
// and ends the holder's mouse mode when a window that takes the mouse shows.
class CaptureFilter : public QObject
{
public:
    bool eventFilter(QObject *target, QEvent *event) override
    {
        if (!gCaptureWidget || !target->isWidgetType())
            return false;
        if (event->type() == QEvent::Show)
        {
            auto *shown = static_cast<QWidget *>(target);
            if (takesTheMouse(*shown) && shown != gCaptureWidget->window())
                CancelMode();
            return false;
        }
        if (!isMouseEvent(event->type()) || target == gCaptureWidget)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        QPointF global = mouse->globalPosition();
        QPointF local = gCaptureWidget->mapFromGlobal(global);
        QMouseEvent moved(mouse->type(), local, local, global, mouse->button(), mouse->buttons(),
                          mouse->modifiers());
        QCoreApplication::sendEvent(gCaptureWidget, &moved);
        return true;
    }
};

void installCaptureFilter()
{
    static CaptureFilter *filter = nullptr;
    if (!filter && QCoreApplication::instance())
    {
        filter = new CaptureFilter;
        filter->moveToThread(QCoreApplication::instance()->thread());
        // A child of the application, deleted with it.
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { filter = nullptr; });
    }
}

Qt::CursorShape shapeOf(HCURSOR cursor)
{
    switch (static_cast<int>(reinterpret_cast<std::uintptr_t>(cursor)))
    {
    case IDC_IBEAM:
        return Qt::IBeamCursor;
    case IDC_WAIT:
        return Qt::WaitCursor;
    case IDC_CROSS:
        return Qt::CrossCursor;
    case IDC_UPARROW:
        return Qt::UpArrowCursor;
    case IDC_SIZENWSE:
        return Qt::SizeFDiagCursor;
    case IDC_SIZENESW:
        return Qt::SizeBDiagCursor;
    case IDC_SIZEWE:
        return Qt::SizeHorCursor;
    case IDC_SIZENS:
        return Qt::SizeVerCursor;
    case IDC_SIZEALL:
        return Qt::SizeAllCursor;
    case IDC_NO:
        return Qt::ForbiddenCursor;
    case IDC_HAND:
        return Qt::PointingHandCursor;
    case IDC_APPSTARTING:
        return Qt::BusyCursor;
    case IDC_HELP:
        return Qt::WhatsThisCursor;
    default:
        return Qt::ArrowCursor;
    }
}

TRect ToTRect(const QRect &rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}
} // namespace

owl_detail::EventScope::EventScope()
{
    ++gEventDepth;
}

owl_detail::EventScope::~EventScope()
{
    --gEventDepth;
}

bool owl_detail::EventScope::Active()
{
    return gEventDepth > 0;
}

// The message being handled, for DefaultProcessing; dispatches nest when a handler sends a message.
struct TWindow::Dispatch
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool fromQt;
    bool defaultDone = false;
    LRESULT defaultResult = 0;
    Dispatch *outer = nullptr;
};

// The Qt event being received and the widget's own handling of it, which runs at most once.
struct TWindow::QtEventRun
{
    QEvent &event;
    const QtHandling &handling;
    // A key press whose characters follow as WM_CHAR: its WM_KEYDOWN's default processing leaves Qt's
    // handling to theirs.
    bool charactersFollow = false;
    bool ran = false;
    // A handler kept the event with the window (KeepEvent), whatever Qt's handling answered.
    bool kept = false;
    QtEventRun *outer = nullptr;
};

TWindow::TWindow(TWindow *parent, const ORX::String &title, TModule *module)
    : mParent(parent), mModule(module ? module : GetApplication()), mTitle(title)
{
    if (parent)
    {
        Attr.Style = WS_CHILD | WS_VISIBLE;
        parent->mChildren.push_back(this);
    }
    else
    {
        Attr.Style = WS_OVERLAPPEDWINDOW;
        Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
    }
}

TWindow::~TWindow()
{
    Destroy();
    while (!mChildren.empty())
        delete mChildren.back();
    if (mParent)
        std::erase(mParent->mChildren, this);
    if (TApplication *application = GetApplication())
        application->ForgetMainWindow(this);
}

bool TWindow::SetParent(TWindow *parent)
{
    if (mWidget)
        return false;
    if (mParent)
        std::erase(mParent->mChildren, this);
    mParent = parent;
    if (parent)
    {
        parent->mChildren.push_back(this);
        if (!(Attr.Style & WS_CHILD))
        {
            Attr.Style = WS_CHILD | WS_VISIBLE;
            Attr.X = Attr.Y = Attr.W = Attr.H = 0;
        }
    }
    else if (Attr.Style & WS_CHILD)
    {
        Attr.Style = WS_OVERLAPPEDWINDOW;
        Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
    }
    return true;
}

TApplication *TWindow::GetApplication()
{
    return GetApplicationObject();
}

TWindow *TWindow::ChildWithId(int id) const
{
    for (TWindow *child : mChildren)
    {
        if (child->GetId() == id)
            return child;
    }
    return nullptr;
}

namespace {
// The widget of a plain window (a pane, a view, a frame). Windows' default processing of Tab in such a
// window does nothing: only a dialog moves the keyboard on to its next control. So Tab and Shift+Tab that
// the window left to its default processing end with it, keyboard and all, where Qt would hand the
// keyboard to the next widget of the frame (a tool bar's field). Inside a dialog Tab still goes on to the
// dialog's next control. A control inside the window moves on with Tab as before: its own handling does
// that, not this widget's.
class PlainWindowBase : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && isTab(static_cast<QKeyEvent &>(*event)) &&
            !qobject_cast<QDialog *>(window()))
        {
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }

private:
    // The keys with which Qt moves the keyboard to the next or previous widget.
    static bool isTab(const QKeyEvent &key)
    {
        return (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) &&
               !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    }
};
} // namespace

QWidget *TWindow::CreateWidget(QWidget *parent, Qt::WindowFlags flags)
{
    return new TWindowWidget<PlainWindowBase>(this, parent, flags);
}

bool TWindow::Create()
{
    if (mWidget)
        return true;
    owl_detail::TrackKeyState();
    QWidget *parentWidget = nullptr;
    if (mParent)
    {
        if (!mParent->mWidget)
            return false;
        parentWidget = mParent->mWidget;
    }
    // A window without WS_CHILD is a top-level window even when it has a parent, which then owns it.
    Qt::WindowFlags flags = (Attr.Style & WS_CHILD) ? Qt::Widget : Qt::Window;
    if (!(Attr.Style & WS_CHILD))
    {
        // A pop-up without a caption has no frame of the window system (its size is its window's);
        // a topmost one stays above the others.
        if ((Attr.Style & WS_POPUP) && (Attr.Style & WS_CAPTION) != WS_CAPTION)
            flags |= Qt::FramelessWindowHint;
        if (Attr.ExStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
    }
    mWidget = CreateWidget(parentWidget, flags);
    mHandle = owl_detail::RegisterWindowWidget(mWidget, this);
    // A window hears the mouse move over it with no button down too (and chooses its cursor then).
    mWidget->setMouseTracking(true);
    ApplyAttributes();
    CreateScrollBars();
    SetupWindow();
    if (!mWidget)
        return false;
    if (Attr.Style & WS_VISIBLE)
    {
        if (Attr.Style & WS_MAXIMIZE)
            mWidget->showMaximized();
        else if (Attr.Style & WS_MINIMIZE)
            mWidget->showMinimized();
        else
            mWidget->show();
    }
    return true;
}

void TWindow::ApplyAttributes()
{
    owl_detail::SetTitleShowing(mWidget, toQString(mTitle));
    if (Attr.X != CW_USEDEFAULT && Attr.Y != CW_USEDEFAULT)
        mWidget->move(Attr.X, Attr.Y);
    if (Attr.W != CW_USEDEFAULT && Attr.H != CW_USEDEFAULT)
        mWidget->resize(std::max(Attr.W, 0), std::max(Attr.H, 0));
    mWidget->setEnabled(!(Attr.Style & WS_DISABLED));
}

void TWindow::SetupWindow()
{
    CreateChildren();
}

void TWindow::CreateChildren()
{
    // A child may add or remove children while it is created.
    std::vector<TWindow *> children = mChildren;
    for (TWindow *child : children)
    {
        if (child->IsAutoCreate() && std::find(mChildren.begin(), mChildren.end(), child) != mChildren.end())
            child->Create();
    }
}

void TWindow::Destroy(int)
{
    // A WM_DESTROY handler that destroys its window again finds it on its way out.
    if (!mWidget || mDestroying)
        return;
    mDestroying = true;
    std::weak_ptr<char> alive = mLife;
    std::vector<TWindow *> children = mChildren;
    for (TWindow *child : children)
    {
        if (std::find(mChildren.begin(), mChildren.end(), child) != mChildren.end())
            child->Destroy();
    }
    if (mWidget)
        HandleMessage(WM_DESTROY);
    if (alive.expired())
        return;
    mDestroying = false;
    if (mWidget)
        ReleaseWidget();
}

void TWindow::AttachWidget(QWidget *widget)
{
    mWidget = widget;
    mBorrowedWidget = true;
    mHandle = owl_detail::RegisterWindowWidget(widget, this);
    // The owner may delete the widget first.
    QObject::connect(widget, &QObject::destroyed, widget, [this, alive = std::weak_ptr<char>(mLife), widget] {
        if (!alive.expired() && mWidget == widget)
            ForgetWidget();
    });
}

void TWindow::ForgetWidget()
{
    HWND handle = mHandle;
    if (mBorrowedWidget)
    {
        // The handle stays with the widget, which lives on without this window.
        if (QWidget *widget = WidgetFromHandle(handle))
            owl_detail::RegisterWindowWidget(widget, nullptr);
    }
    else
        owl_detail::ForgetWindowWidget(mHandle);
    if (gCaptureHandle == handle && handle)
    {
        gCaptureWidget = nullptr;
        gCaptureHandle = nullptr;
    }
    mWidget = nullptr;
    mHandle = nullptr;
    mBorrowedWidget = false;
    mScrollBars[0] = mScrollBars[1] = nullptr;
    mBacking.reset();
    mInvalid = TRegion();
    mTimers.clear();
    mUserSizeMove = false;
    mOwnGeometry.Forget();
    owl_detail::DropMessageHooks(handle);
}

void TWindow::ReleaseWidget()
{
    QWidget *widget = mWidget;
    bool borrowed = mBorrowedWidget;
    if (widget->mouseGrabber() == widget)
        widget->releaseMouse();
    ForgetWidget();
    if (borrowed)
        return;
    auto *link = dynamic_cast<owl_detail::WidgetLink *>(widget);
    if (link)
        link->Detach();
    // A widget may not be deleted while one of its events (or a child's) is being handled; it goes when
    // control is back in the event loop, hidden and without its window until then.
    if (owl_detail::EventScope::Active())
    {
        widget->hide();
        widget->deleteLater();
    }
    else
        delete widget;
}

void TWindow::WidgetDeleted()
{
    ForgetWidget();
}

bool TWindow::Show(int cmdShow)
{
    if (!mWidget)
    {
        bool wasVisible = Attr.Style & WS_VISIBLE;
        if (cmdShow == SW_HIDE)
            Attr.Style &= ~WS_VISIBLE;
        else
            Attr.Style |= WS_VISIBLE;
        return wasVisible;
    }
    bool wasVisible = mWidget->isVisible();
    switch (cmdShow)
    {
    case SW_HIDE:
        mWidget->hide();
        break;
    case SW_SHOWMAXIMIZED:
        mWidget->showMaximized();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        mWidget->showMinimized();
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        mWidget->showNormal();
        break;
    default:
        mWidget->show();
        break;
    }
    return wasVisible;
}

bool TWindow::IsWindowVisible() const
{
    return mWidget && mWidget->isVisible();
}

void TWindow::EnableWindow(bool enable)
{
    if (enable)
        Attr.Style &= ~WS_DISABLED;
    else
        Attr.Style |= WS_DISABLED;
    // A disabled window takes no mouse: the capture held by it or a window inside it ends.
    if (!enable && mWidget && gCaptureWidget &&
        (gCaptureWidget == mWidget || mWidget->isAncestorOf(gCaptureWidget)))
        CancelMode();
    if (mWidget)
        mWidget->setEnabled(enable);
}

bool TWindow::IsWindowEnabled() const
{
    return mWidget ? mWidget->isEnabled() : !(Attr.Style & WS_DISABLED);
}

void TWindow::SetCaption(const ORX::String &title)
{
    mTitle = title;
    if (mWidget)
        owl_detail::SetTitleShowing(mWidget, toQString(title));
}

void TWindow::SetToolTip(const ORX::String &text)
{
    if (!mWidget)
        return;
    owl_detail::ShowToolTipAsPlainText(mWidget);
    mWidget->setToolTip(toQString(text));
}

ORX::String TWindow::GetToolTip() const
{
    return mWidget ? owl_detail::fromQString(mWidget->toolTip()) : ORX::String();
}

void TWindow::SetRedraw(bool redraw)
{
    if (mWidget)
        mWidget->setUpdatesEnabled(redraw);
}

bool TWindow::IsRedrawOn() const
{
    return mWidget && mWidget->updatesEnabled();
}

void TWindow::SetWindowFont(const TFont &font, bool redraw)
{
    if (!mWidget)
        return;
    mWidget->setFont(owl_detail::toQFont(font, mWidget));
    if (redraw)
        mWidget->update();
}

HWND TWindow::SetFocus()
{
    HWND previous = ::GetFocus();
    if (mWidget)
        mWidget->setFocus(Qt::OtherFocusReason);
    return previous;
}

TRect TWindow::GetWindowRect() const
{
    if (!mWidget)
        return {};
    if (mEnteringSizeMove)
        return mRectBeforeSizeMove;
    return ToTRect(mWidget->isWindow() ? mWidget->frameGeometry()
                                       : QRect(mWidget->mapToGlobal(QPoint(0, 0)), mWidget->size()));
}

TRect TWindow::GetClientRect() const
{
    if (!mWidget)
        return {};
    // The window's own scroll bars take their strips from the client area.
    int width = mWidget->width();
    int height = mWidget->height();
    if (mScrollBars[SB_VERT] && mScrollBars[SB_VERT]->isVisibleTo(mWidget))
        width -= mScrollBars[SB_VERT]->sizeHint().width();
    if (mScrollBars[SB_HORZ] && mScrollBars[SB_HORZ]->isVisibleTo(mWidget))
        height -= mScrollBars[SB_HORZ]->sizeHint().height();
    return {0, 0, std::max(width, 0), std::max(height, 0)};
}

void TWindow::CreateScrollBars()
{
    for (int bar : {SB_HORZ, SB_VERT})
    {
        if (!(Attr.Style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)))
            continue;
        std::weak_ptr<char> alive = mLife;
        ControlNotify notify(
            0,
            [this, alive](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
                if (alive.expired() || !mWidget)
                    return 0;
                owl_detail::EventScope scope;
                // The window's own bars report without a control handle.
                return HandleMessage(message, wParam, 0);
            },
            [] { return static_cast<HWND>(nullptr); });
        mScrollBars[bar] = new owl_detail::ScrollBarWidget(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical,
                                                           mWidget, std::move(notify));
        mScrollBars[bar]->setFocusPolicy(Qt::NoFocus);
        mScrollBars[bar]->show();
    }
    LayoutScrollBars();
}

void TWindow::LayoutScrollBars()
{
    if (!mWidget)
        return;
    TRect client = GetClientRect();
    if (auto *bar = mScrollBars[SB_VERT])
        bar->setGeometry(client.right, 0, bar->sizeHint().width(), client.bottom);
    if (auto *bar = mScrollBars[SB_HORZ])
        bar->setGeometry(0, client.bottom, client.right, bar->sizeHint().height());
}

owl_detail::ScrollBarWidget *TWindow::ScrollBar(int bar) const
{
    return bar == SB_HORZ || bar == SB_VERT ? mScrollBars[bar] : nullptr;
}

int TWindow::SetScrollInfo(int bar, const SCROLLINFO &info, bool)
{
    auto *scroll = ScrollBar(bar);
    return scroll ? scroll->SetInfo(info) : 0;
}

bool TWindow::GetScrollInfo(int bar, SCROLLINFO &info) const
{
    auto *scroll = ScrollBar(bar);
    if (!scroll)
        return false;
    scroll->GetInfo(info);
    return true;
}

int TWindow::SetScrollPos(int bar, int position, bool redraw)
{
    int previous = GetScrollPos(bar);
    SetScrollInfo(bar, SCROLLINFO{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, position, 0}, redraw);
    return previous;
}

int TWindow::GetScrollPos(int bar) const
{
    auto *scroll = ScrollBar(bar);
    return scroll ? scroll->Position() : 0;
}

void TWindow::SetScrollRange(int bar, int minimum, int maximum, bool redraw)
{
    SetScrollInfo(bar, SCROLLINFO{sizeof(SCROLLINFO), SIF_RANGE, minimum, maximum, 0, 0, 0}, redraw);
}

void TWindow::GetScrollRange(int bar, int &minimum, int &maximum) const
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, info);
    minimum = info.nMin;
    maximum = info.nMax;
}

int owl_detail::ThumbPosition(TEventHandler &handler, int bar, WPARAM wParam, LPARAM lParam)
{
    UINT code = LOWORD(wParam);
    int low = static_cast<int>(HIWORD(wParam));
    if (code != SB_THUMBTRACK && code != SB_THUMBPOSITION)
        return low;
    if (lParam)
        return static_cast<int>(::SendMessage(reinterpret_cast<HWND>(lParam), WM_SCROLL_TRACKPOS));
    auto *window = dynamic_cast<TWindow *>(&handler);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, low};
    if (window)
        window->GetScrollInfo(bar, info);
    return info.nTrackPos;
}

QImage &TWindow::EnsureBackingImage()
{
    if (!mBacking)
    {
        QSize size = mWidget ? mWidget->size() : QSize(1, 1);
        auto image = std::make_unique<QImage>(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        image->fill(mWidget ? mWidget->palette().color(mWidget->backgroundRole()) : QColor(Qt::white));
        // What the window shows now is where drawing outside WM_PAINT starts; painted before the window
        // has its image, so WM_PAINT draws it.
        if (mWidget)
            mWidget->render(image.get(), QPoint(), QRegion(), QWidget::DrawWindowBackground);
        mBacking = std::move(image);
    }
    return *mBacking;
}

bool TWindow::Paint(const QRegion &region)
{
    const QRect area = region.boundingRect();
    mPaintRect = {area.x(), area.y(), area.x() + area.width(), area.y() + area.height()};
    mPaintRegion = toTRegion(region);
    std::weak_ptr<char> alive = mLife;
    bool erases = GetResponseTable().Find(TResponseEntry::Kind::Message, WM_ERASEBKGND) != nullptr;
    if (!mBacking && !erases)
    {
        DispatchQt(WM_PAINT, 0, 0);
        return true;
    }
    if (mBacking && mBacking->size() != mWidget->size())
    {
        QImage resized(mWidget->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        resized.fill(mWidget->palette().color(mWidget->backgroundRole()));
        QPainter(&resized).drawImage(0, 0, *mBacking);
        *mBacking = std::move(resized);
        // A new size is painted afresh, as a window that redraws on sizing is.
        mInvalid = TRegion(TRect(0, 0, mWidget->width(), mWidget->height()));
    }
    if (mBacking)
    {
        // Only what was invalidated is painted again; the rest of the image stands, drawing outside
        // WM_PAINT included.
        QRegion dirty;
        for (const TRect &rect : mInvalid.GetRects())
            dirty += QRect(rect.left, rect.top, rect.Width(), rect.Height());
        dirty &= area;
        mInvalid = TRegion();
        if (dirty.isEmpty())
        {
            QPainter(mWidget).drawImage(area, *mBacking, area);
            return true;
        }
        QRect bounds = dirty.boundingRect();
        mPaintRect = {bounds.x(), bounds.y(), bounds.x() + bounds.width(), bounds.y() + bounds.height()};
        mPaintRegion = toTRegion(dirty);
    }
    if (erases)
    {
        // The background of the part being painted, on the image or on the widget.
        std::unique_ptr<TDC> eraser =
            mBacking ? std::make_unique<TDC>(*mBacking) : std::make_unique<TDC>(*mWidget);
        eraser->SelectClipRgn(&mPaintRegion);
        HandleMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(eraser.get()), 0);
        if (alive.expired() || !mWidget)
            return true;
    }
    if (!mBacking)
    {
        DispatchQt(WM_PAINT, 0, 0);
        return true;
    }
    HandleMessage(WM_PAINT);
    if (alive.expired() || !mWidget || !mBacking)
        return true;
    QPainter painter(mWidget);
    painter.drawImage(area, *mBacking, area);
    return true;
}

bool TWindow::MoveWindow(int x, int y, int w, int h, bool repaint)
{
    if (!mWidget)
        return false;
    owl_detail::MoveWidget(mWidget, x, y);
    mWidget->resize(std::max(w, 0), std::max(h, 0));
    if (repaint)
        mWidget->update();
    return true;
}

bool TWindow::MoveWindow(const TRect &rect, bool repaint)
{
    return MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

void TWindow::Invalidate(bool)
{
    if (!mWidget)
        return;
    if (mBacking)
        mInvalid = TRegion(TRect(0, 0, mWidget->width(), mWidget->height()));
    mWidget->update();
}

void TWindow::InvalidateRect(const TRect &rect, bool)
{
    if (!mWidget)
        return;
    if (mBacking)
        mInvalid.Add(rect);
    mWidget->update(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

UINT_PTR TWindow::SetTimer(UINT_PTR id, UINT elapse)
{
    if (!mWidget)
        return 0;
    KillTimer(id);
    int qtId = mWidget->startTimer(static_cast<int>(std::max(elapse, kMinimumTimerElapse)));
    if (qtId == 0)
        return 0;
    mTimers[qtId] = id;
    return id;
}

bool TWindow::KillTimer(UINT_PTR id)
{
    for (auto it = mTimers.begin(); it != mTimers.end(); ++it)
    {
        if (it->second != id)
            continue;
        if (mWidget)
            mWidget->killTimer(it->first);
        mTimers.erase(it);
        return true;
    }
    return false;
}

LRESULT TWindow::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return HandleMessage(message, wParam, lParam);
}

bool TWindow::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(mHandle, message, wParam, lParam);
}

LRESULT TWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Run(message, wParam, lParam, false);
}

LRESULT TWindow::Run(UINT message, WPARAM wParam, LPARAM lParam, bool fromQt)
{
    // The window's hooks see the message before its own handling.
    if (mHandle && owl_detail::HasMessageHooks(mHandle))
        return owl_detail::CallMessageHooks(mHandle, message, wParam, lParam,
                                            [&] { return RunHandlers(message, wParam, lParam, fromQt); });
    return RunHandlers(message, wParam, lParam, fromQt);
}

LRESULT TWindow::RunHandlers(UINT message, WPARAM wParam, LPARAM lParam, bool fromQt)
{
    Dispatch dispatch{message, wParam, lParam, fromQt};
    dispatch.outer = mDispatch;
    mDispatch = &dispatch;
    std::weak_ptr<char> alive = mLife;
    LRESULT result = 0;
    switch (message)
    {
    case WM_COMMAND:
        result = EvCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        break;
    case WM_COMMAND_ENABLE:
        if (lParam)
            EvCommandEnable(*reinterpret_cast<TCommandEnabler *>(lParam));
        break;
    case WM_NOTIFY:
        if (!DispatchTableNotify(wParam, lParam, result))
            result = DefaultProcessing();
        break;
    default:
        if (!DispatchTableMessage(message, wParam, lParam, result))
            result = DefaultProcessing();
        break;
    }
    // The handler may have deleted this window.
    if (alive.expired())
        return result;
    mDispatch = dispatch.outer;
    return result;
}

LRESULT TWindow::DefaultProcessing()
{
    Dispatch *dispatch = mDispatch;
    if (!dispatch)
        return 0;
    if (!dispatch->defaultDone)
    {
        dispatch->defaultDone = true;
        dispatch->defaultResult = DefWindowProc(dispatch->message, dispatch->wParam, dispatch->lParam);
    }
    return dispatch->defaultResult;
}

LRESULT TWindow::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SETCURSOR:
        // A parent that sets the cursor for its children wins; else the window's own cursor.
        if ((Attr.Style & WS_CHILD) && mParent && mParent->HandleMessage(WM_SETCURSOR, wParam, lParam))
            return TRUE;
        // A parent asked about a child's cursor leaves it to the child.
        if (reinterpret_cast<HWND>(wParam) == mHandle && LOWORD(lParam) == HTCLIENT)
        {
            ::SetCursor(mCursor ? mCursor : LoadCursor(nullptr, IDC_ARROW));
            return TRUE;
        }
        return FALSE;
    case WM_ERASEBKGND:
        if (auto *dc = reinterpret_cast<TDC *>(wParam); dc && mWidget)
        {
            QColor colour = mWidget->palette().color(mWidget->backgroundRole());
            dc->FillRect(mPaintRect,
                         TBrush(TColor(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()),
                                       static_cast<BYTE>(colour.blue()))));
        }
        return TRUE;
    case WM_CANCELMODE:
        if (mHandle && GetCapture() == mHandle)
            ReleaseCapture();
        return 0;
    case WM_CLOSE:
        CloseWindow();
        return 0;
    case WM_DESTROY:
        if (TApplication *application = GetApplication(); application && application->GetMainWindow() == this)
            TApplication::Quit(0);
        return 0;
    default:
        if (IsQtDispatch())
            RunQtHandling(message);
        return 0;
    }
}

void TWindow::KeepEvent()
{
    if (IsQtDispatch())
        mQtEvent->kept = true;
}

bool TWindow::IsQtDispatch() const
{
    return mDispatch && mDispatch->fromQt && mQtEvent;
}

void TWindow::RunQtHandling(UINT message)
{
    QtEventRun *run = mQtEvent;
    if (!run || run->ran || (run->charactersFollow && message == WM_KEYDOWN))
        return;
    run->ran = true;
    run->handling(run->event);
}

LRESULT TWindow::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode)
{
    if (DispatchTableCommand(id, notifyCode, hWndCtl != nullptr))
        return 0;
    return DefaultProcessing();
}

void TWindow::EvCommandEnable(TCommandEnabler &commandEnabler)
{
    DispatchTableCommandEnable(commandEnabler);
}

bool TWindow::CanClose()
{
    return std::all_of(mChildren.begin(), mChildren.end(),
                       [](TWindow *child) { return !child->IsCreated() || child->CanClose(); });
}

void TWindow::CloseWindow(int retVal)
{
    if (CanClose())
        Destroy(retVal);
}

bool TWindow::IdleAction(long idleCount)
{
    bool more = false;
    std::vector<TWindow *> children = mChildren;
    for (TWindow *child : children)
        more = child->IdleAction(idleCount) || more;
    return more;
}

int TWindow::MessageBox(const ORX::String &text, const ORX::String &caption, UINT type)
{
    ORX::String title = caption;
    if (title.empty())
    {
        if (TApplication *application = GetApplication())
            title = application->GetName();
    }
    return ::MessageBox(mHandle, text, title, type);
}

void TWindow::DispatchQt(UINT message, WPARAM wParam, LPARAM lParam)
{
    Run(message, wParam, lParam, true);
}

bool TWindow::ReceiveQtEvent(QEvent &event, const QtHandling &qtHandling)
{
    QtEventRun run{event, qtHandling};
    run.outer = mQtEvent;
    mQtEvent = &run;
    std::weak_ptr<char> alive = mLife;
    bool handled = TranslateQtEvent(event);
    // The handlers may have deleted this window.
    if (alive.expired())
        return true;
    mQtEvent = run.outer;
    // Qt's answer stands where Qt's handling ran, unless a handler kept the event, and a close event keeps
    // its own: accepted only by Qt's handling, which never runs for it.
    if (handled && (!run.ran || run.kept) && event.type() != QEvent::Close)
        event.accept();
    return handled;
}

bool TWindow::TranslateQtEvent(QEvent &event)
{
    switch (event.type())
    {
    case QEvent::Paint:
        return Paint(static_cast<QPaintEvent &>(event).region());
    case QEvent::Resize:
        LayoutScrollBars();
        return TranslateGeometry(event);
    case QEvent::Move:
        return TranslateGeometry(event);
    case QEvent::Leave:
        if (!mTrackLeave)
            return false;
        mTrackLeave = false;
        DispatchQt(WM_MOUSELEAVE, 0, 0);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return TranslateMouse(event);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return TranslateKey(event);
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // A pop-up (a menu, a combo box's list) leaves the keyboard focus where it was, as Windows' menus
        // and drop-down lists do; Qt moves the focus into the pop-up and back.
        QWidget *next = QApplication::focusWidget();
        QWidget *popup = QApplication::activePopupWidget();
        if (static_cast<QFocusEvent &>(event).reason() == Qt::PopupFocusReason ||
            (event.type() == QEvent::FocusOut && popup && next &&
             (popup == next || popup->isAncestorOf(next))))
            return false;
        if (event.type() == QEvent::FocusIn)
            DispatchQt(WM_SETFOCUS, 0, 0);
        else
            DispatchQt(WM_KILLFOCUS,
                       reinterpret_cast<WPARAM>(next == mWidget ? nullptr : HandleFromWidget(next)), 0);
        return true;
    }
    case QEvent::Timer: {
        auto found = mTimers.find(static_cast<QTimerEvent &>(event).timerId());
        if (found == mTimers.end())
            return false;
        DispatchQt(WM_TIMER, found->second, 0);
        return true;
    }
    case QEvent::Close:
        // Closing is the window's business: WM_CLOSE destroys the window or keeps it, never Qt.
        event.ignore();
        DispatchQt(WM_CLOSE, 0, 0);
        return true;
    case QEvent::Show:
        DispatchQt(WM_SHOWWINDOW, TRUE, 0);
        return true;
    case QEvent::Hide:
        DispatchQt(WM_SHOWWINDOW, FALSE, 0);
        return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
        UINT state = event.type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE;
        DispatchQt(WM_ACTIVATE, MAKEWPARAM(static_cast<int>(state), mWidget->isMinimized() ? 1 : 0), 0);
        return true;
    }
    case QEvent::ContextMenu: {
        auto &menu = static_cast<QContextMenuEvent &>(event);
        // A menu asked for from the keyboard has no point: (-1, -1).
        LPARAM where =
            menu.reason() == QContextMenuEvent::Keyboard ? MAKELPARAM(-1, -1) : pointParam(menu.globalPos());
        const HWND origin = menuRequestOrigin(mWidget, mHandle, menu);
        // What the widget's own handling leaves to the parents (Qt asks them during that handling or after
        // it) was asked in the origin.
        gPassedMenuRequest = {origin, mWidget, menu.globalPos(), menu.reason()};
        std::weak_ptr<char> alive = mLife;
        DispatchQt(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(origin), where);
        if (alive.expired() || !mQtEvent || !mQtEvent->ran || menu.isAccepted())
            gPassedMenuRequest = {};
        return true;
    }
    default:
        return false;
    }
}

bool TWindow::TranslateMouse(QEvent &event)
{
    if (event.type() == QEvent::Wheel)
    {
        auto &wheel = static_cast<QWheelEvent &>(event);
        UINT keys = keyStateOf(wheel.buttons(), wheel.modifiers());
        LPARAM where = pointParam(wheel.globalPosition().toPoint());
        QPoint delta = wheel.angleDelta();
        std::weak_ptr<char> alive = mLife;
        if (delta.y() != 0)
            DispatchQt(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(keys), delta.y()), where);
        if (alive.expired())
            return true;
        if (delta.x() != 0 && mWidget)
            DispatchQt(WM_MOUSEHWHEEL, MAKEWPARAM(static_cast<int>(keys), delta.x()), where);
        return delta.x() != 0 || delta.y() != 0;
    }
    auto &mouse = static_cast<QMouseEvent &>(event);
    UINT message =
        event.type() == QEvent::MouseMove ? WM_MOUSEMOVE : buttonMessage(event.type(), mouse.button());
    if (message == 0)
        return false;
    // Windows reports the buttons down after the change: a press includes its button, a release not.
    UINT keys = keyStateOf(mouse.buttons(), mouse.modifiers());
    gCursorWidget = mWidget;
    // The window under the mouse chooses the cursor, unless a window holds the capture.
    if (!gCaptureWidget && (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN ||
                            message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN))
    {
        std::weak_ptr<char> alive = mLife;
        HandleMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(mHandle),
                      MAKELPARAM(static_cast<int>(HTCLIENT), static_cast<int>(message)));
        if (alive.expired() || !mWidget)
            return true;
    }
    DispatchQt(message, keys, pointParam(mouse.position().toPoint()));
    return true;
}

bool TWindow::TranslateKey(QEvent &event)
{
    auto &key = static_cast<QKeyEvent &>(event);
    bool down = event.type() == QEvent::KeyPress;
    bool alt = key.modifiers().testFlag(Qt::AltModifier);
    UINT virtualKey = VirtualKeyFromQt(key.key(), key.modifiers().testFlag(Qt::KeypadModifier));
    // The high word of lParam: scan code, bit 13 Alt down, bit 14 key was down before, bit 15 key going up.
    DWORD flags = key.nativeScanCode() & 0xFF;
    if (alt)
        flags |= 0x2000;
    if (!down || key.isAutoRepeat())
        flags |= 0x4000;
    if (!down)
        flags |= 0x8000;
    LPARAM lParam = MAKELPARAM(1, static_cast<int>(flags));
    // Each character typed becomes a WM_CHAR after the key's WM_KEYDOWN; Qt's handling of such a key
    // (which types the characters) belongs to the WM_CHAR.
    const QString characters = down && !alt ? key.text() : QString();
    if (mQtEvent)
        mQtEvent->charactersFollow = !characters.isEmpty();
    std::weak_ptr<char> alive = mLife;
    if (virtualKey != 0)
    {
        UINT message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        DispatchQt(message, virtualKey, lParam);
    }
    for (QChar c : characters)
    {
        if (alive.expired() || !mWidget)
            return true;
        DispatchQt(WM_CHAR, c.unicode(), lParam);
    }
    return virtualKey != 0 || !characters.isEmpty();
}

bool TWindow::TranslateGeometry(QEvent &event)
{
    std::weak_ptr<char> alive = mLife;
    bool userSizeMove = IsUserSizeMove(event);
    if (userSizeMove && !mUserSizeMove)
    {
        mUserSizeMove = true;
        mRectBeforeSizeMove = RectBefore(event);
        mEnteringSizeMove = true;
        HandleMessage(WM_ENTERSIZEMOVE);
        if (alive.expired())
            return true;
        mEnteringSizeMove = false;
        if (!mWidget)
            return true;
    }
    if (event.type() == QEvent::Resize)
    {
        UINT kind = SIZE_RESTORED;
        if (mWidget->isWindow() && mWidget->isMinimized())
            kind = SIZE_MINIMIZED;
        else if (mWidget->isWindow() && mWidget->isMaximized())
            kind = SIZE_MAXIMIZED;
        QSize size = static_cast<QResizeEvent &>(event).size();
        DispatchQt(WM_SIZE, kind, MAKELPARAM(size.width(), size.height()));
    }
    else
    {
        // The client area's origin: in screen coordinates for a top-level window, else in the parent's.
        QPoint origin =
            mWidget->isWindow() ? mWidget->geometry().topLeft() : static_cast<QMoveEvent &>(event).pos();
        DispatchQt(WM_MOVE, 0, pointParam(origin));
    }
    if (alive.expired() || !mWidget)
        return true;
    if (userSizeMove)
    {
        // Each move puts the end off to the turn of the event loop after it.
        unsigned burst = ++mSizeMoveBurst;
        QTimer::singleShot(0, mWidget, [this, alive, burst] {
            if (!alive.expired())
                EndUserSizeMove(burst);
        });
    }
    return true;
}

bool TWindow::IsUserSizeMove(const QEvent &event)
{
    if (!mWidget->isWindow())
        return false;
    const TRect clientRect = ToTRect(mWidget->geometry());
    // Only the window system moves a window with a spontaneous event. Qt tells the window of the program's
    // own change at once, and the window system's answer to it comes later.
    if (!event.spontaneous())
    {
        if (mWidget->isVisible())
            mOwnGeometry.Changed(ClientRectBefore(event), clientRect);
        return false;
    }
    // A maximised, minimised or full-screen window is placed by its state.
    if (mWidget->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return false;
    return !mOwnGeometry.Answers(clientRect);
}

TRect TWindow::RectBefore(const QEvent &event) const
{
    // The event tells the one change it brings; the window has it already.
    TRect rect = GetWindowRect();
    if (event.type() == QEvent::Move)
    {
        const auto &move = static_cast<const QMoveEvent &>(event);
        QPoint shift = move.oldPos() - move.pos();
        return {rect.left + shift.x(), rect.top + shift.y(), rect.right + shift.x(), rect.bottom + shift.y()};
    }
    const auto &resize = static_cast<const QResizeEvent &>(event);
    if (resize.oldSize().isValid())
    {
        rect.right += resize.oldSize().width() - resize.size().width();
        rect.bottom += resize.oldSize().height() - resize.size().height();
    }
    return rect;
}

TRect TWindow::ClientRectBefore(const QEvent &event) const
{
    QRect before = mWidget->geometry();
    if (event.type() == QEvent::Move)
    {
        const auto &move = static_cast<const QMoveEvent &>(event);
        before.translate(move.oldPos() - move.pos());
    }
    else if (const QSize oldSize = static_cast<const QResizeEvent &>(event).oldSize(); oldSize.isValid())
        before.setSize(oldSize);
    return ToTRect(before);
}

void TWindow::EndUserSizeMove(unsigned burst)
{
    if (!mUserSizeMove || burst != mSizeMoveBurst || !mWidget)
        return;
    mUserSizeMove = false;
    HandleMessage(WM_EXITSIZEMOVE);
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without an application there are no windows to send to.
    if (!QCoreApplication::instance())
        return 0;
    if (!OnGuiThread())
    {
        ReportWrongThread("SendMessage", message);
        return 0;
    }
    if (TWindow *target = GetWindowPtr(window))
        return target->HandleMessage(message, wParam, lParam);
    return SendControlMessage(WidgetFromHandle(window), message, wParam, lParam);
}

HWND SetCapture(HWND window)
{
    QWidget *widget = WidgetFromHandle(window);
    HWND previous = gCaptureHandle;
    if (!widget || previous == window)
        return previous;
    installCaptureFilter();
    if (gCaptureWidget && gCaptureWidget->mouseGrabber() == gCaptureWidget)
        gCaptureWidget->releaseMouse();
    gCaptureWidget = widget;
    gCaptureHandle = window;
    // Platforms without pointer grabs (offscreen) leave it to the filter.
    if (widget->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        widget->grabMouse();
    if (previous)
        ::SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

bool ReleaseCapture()
{
    HWND previous = gCaptureHandle;
    if (gCaptureWidget && gCaptureWidget->mouseGrabber() == gCaptureWidget)
        gCaptureWidget->releaseMouse();
    gCaptureWidget = nullptr;
    gCaptureHandle = nullptr;
    if (previous)
        ::SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return true;
}

HWND GetCapture()
{
    return gCaptureWidget ? gCaptureHandle : nullptr;
}

void CancelMode()
{
    const HWND holder = GetCapture();
    if (!holder)
        return;
    ::SendMessage(holder, WM_CANCELMODE);
    // The menu or dialog takes the mouse whatever the holder's handler did.
    if (GetCapture() == holder)
        ReleaseCapture();
}

HCURSOR LoadCursor(HINSTANCE instance, int id)
{
    if (instance)
        return nullptr;
    switch (id)
    {
    case IDC_ARROW:
    case IDC_IBEAM:
    case IDC_WAIT:
    case IDC_CROSS:
    case IDC_UPARROW:
    case IDC_SIZENWSE:
    case IDC_SIZENESW:
    case IDC_SIZEWE:
    case IDC_SIZENS:
    case IDC_SIZEALL:
    case IDC_NO:
    case IDC_HAND:
    case IDC_APPSTARTING:
    case IDC_HELP:
        return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(id));
    default:
        return nullptr;
    }
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = gCursor;
    gCursor = cursor;
    QWidget *widget = gCaptureWidget ? gCaptureWidget.data() : gCursorWidget.data();
    if (widget)
        widget->setCursor(cursor ? QCursor(shapeOf(cursor)) : QCursor(Qt::BlankCursor));
    return previous;
}

HCURSOR GetCursor()
{
    return gCursor;
}

bool TrackMouseEvent(TRACKMOUSEEVENT *track)
{
    if (!track)
        return false;
    TWindow *window = GetWindowPtr(track->hwndTrack);
    if (!window)
        return false;
    if (track->dwFlags & TME_LEAVE)
        window->mTrackLeave = !(track->dwFlags & TME_CANCEL);
    if (track->dwFlags & TME_HOVER)
    {
        if (track->dwFlags & TME_CANCEL)
            owl_detail::CancelHover(*window);
        else
        {
            // Asked while a move of the mouse is handled, the request starts where that move ended.
            std::optional<TPoint> at;
            if (window->mQtEvent && window->mQtEvent->event.type() == QEvent::MouseMove)
            {
                const QPoint point = static_cast<QMouseEvent &>(window->mQtEvent->event).position().toPoint();
                at = TPoint(point.x(), point.y());
            }
            owl_detail::TrackHover(*window, track->dwHoverTime, at);
        }
    }
    return true;
}
