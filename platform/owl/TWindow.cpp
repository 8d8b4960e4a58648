#include "platform/owl/TWindow.h"

#include "platform/owl/FrameMessages.h"
#include "platform/owl/GuiThreadCheck.h"
#include "platform/owl/MessageHook.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/VirtualKeys.h"
#include "platform/owl/WindowHandles.h"
#include "platform/owl/WindowWidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

namespace {
// Windows never runs a window timer faster than this.
constexpr UINT kMinimumTimerElapse = 10;

QString toQString(const ORX::String &text)
{
    return QString::fromStdU16String(text.u16());
}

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
// One count for the process, also for widgets of ours that other libraries make.
int gEventDepth = 0;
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
    bool qtDefault = false;
    bool defaultDone = false;
    LRESULT defaultResult = 0;
    Dispatch *outer = nullptr;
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

QWidget *TWindow::CreateWidget(QWidget *parent, Qt::WindowFlags flags)
{
    return new TWindowWidget<QWidget>(this, parent, flags);
}

bool TWindow::Create()
{
    if (mWidget)
        return true;
    QWidget *parentWidget = nullptr;
    if (mParent)
    {
        if (!mParent->mWidget)
            return false;
        parentWidget = mParent->mWidget;
    }
    // A window without WS_CHILD is a top-level window even when it has a parent, which then owns it.
    Qt::WindowFlags flags = (Attr.Style & WS_CHILD) ? Qt::Widget : Qt::Window;
    mWidget = CreateWidget(parentWidget, flags);
    mHandle = owl_detail::RegisterWindowWidget(mWidget, this);
    ApplyAttributes();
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
    mWidget->setWindowTitle(toQString(mTitle));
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

void TWindow::ReleaseWidget()
{
    QWidget *widget = mWidget;
    HWND handle = mHandle;
    owl_detail::ForgetWindowWidget(mHandle);
    mWidget = nullptr;
    mHandle = nullptr;
    mTimers.clear();
    mUserSizeMove = false;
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
    owl_detail::DropMessageHooks(handle);
}

void TWindow::WidgetDeleted()
{
    HWND handle = mHandle;
    owl_detail::ForgetWindowWidget(mHandle);
    mWidget = nullptr;
    mHandle = nullptr;
    mTimers.clear();
    mUserSizeMove = false;
    owl_detail::DropMessageHooks(handle);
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
        mWidget->setWindowTitle(toQString(title));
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
    QRect rect = mWidget->isWindow() ? mWidget->frameGeometry()
                                     : QRect(mWidget->mapToGlobal(QPoint(0, 0)), mWidget->size());
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

TRect TWindow::GetClientRect() const
{
    if (!mWidget)
        return {};
    return {0, 0, mWidget->width(), mWidget->height()};
}

bool TWindow::MoveWindow(int x, int y, int w, int h, bool repaint)
{
    if (!mWidget)
        return false;
    mWidget->move(x, y);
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
    if (mWidget)
        mWidget->update();
}

void TWindow::InvalidateRect(const TRect &rect, bool)
{
    if (mWidget)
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
    return Run(message, wParam, lParam, false, nullptr);
}

LRESULT TWindow::Run(UINT message, WPARAM wParam, LPARAM lParam, bool fromQt, bool *qtDefault)
{
    // The window's hooks see the message before its own handling.
    if (mHandle && owl_detail::HasMessageHooks(mHandle))
        return owl_detail::CallMessageHooks(mHandle, message, wParam, lParam, [&] {
            return RunHandlers(message, wParam, lParam, fromQt, qtDefault);
        });
    return RunHandlers(message, wParam, lParam, fromQt, qtDefault);
}

LRESULT TWindow::RunHandlers(UINT message, WPARAM wParam, LPARAM lParam, bool fromQt, bool *qtDefault)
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
    default:
        if (!DispatchTableMessage(message, wParam, lParam, result))
            result = DefaultProcessing();
        break;
    }
    // The handler may have deleted this window.
    if (alive.expired())
        return result;
    mDispatch = dispatch.outer;
    if (qtDefault)
        *qtDefault = dispatch.qtDefault;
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

LRESULT TWindow::DefWindowProc(UINT message, WPARAM, LPARAM)
{
    switch (message)
    {
    case WM_CLOSE:
        CloseWindow();
        return 0;
    case WM_DESTROY:
        if (TApplication *application = GetApplication(); application && application->GetMainWindow() == this)
            TApplication::Quit(0);
        return 0;
    default:
        if (mDispatch && mDispatch->fromQt)
            mDispatch->qtDefault = true;
        return 0;
    }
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

bool TWindow::DispatchQt(UINT message, WPARAM wParam, LPARAM lParam)
{
    bool qtDefault = false;
    std::weak_ptr<char> alive = mLife;
    Run(message, wParam, lParam, true, &qtDefault);
    return alive.expired() || !qtDefault;
}

bool TWindow::ReceiveQtEvent(QEvent &event)
{
    bool handled = TranslateQtEvent(event);
    // A close event keeps its own answer: accepted only by Qt's handling, which never runs for it.
    if (handled && event.type() != QEvent::Close)
        event.accept();
    return handled;
}

bool TWindow::TranslateQtEvent(QEvent &event)
{
    switch (event.type())
    {
    case QEvent::Paint: {
        QRect area = static_cast<QPaintEvent &>(event).rect();
        mPaintRect = {area.x(), area.y(), area.x() + area.width(), area.y() + area.height()};
        return DispatchQt(WM_PAINT, 0, 0);
    }
    case QEvent::Resize:
    case QEvent::Move:
        return TranslateGeometry(event);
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
        return DispatchQt(WM_SETFOCUS, 0, 0);
    case QEvent::FocusOut: {
        QWidget *next = QApplication::focusWidget();
        return DispatchQt(WM_KILLFOCUS,
                          reinterpret_cast<WPARAM>(next == mWidget ? nullptr : HandleFromWidget(next)), 0);
    }
    case QEvent::Timer: {
        auto found = mTimers.find(static_cast<QTimerEvent &>(event).timerId());
        if (found == mTimers.end())
            return false;
        return DispatchQt(WM_TIMER, found->second, 0);
    }
    case QEvent::Close:
        // Closing is the window's business: WM_CLOSE destroys the window or keeps it, never Qt.
        event.ignore();
        DispatchQt(WM_CLOSE, 0, 0);
        return true;
    case QEvent::Show:
        return DispatchQt(WM_SHOWWINDOW, TRUE, 0);
    case QEvent::Hide:
        return DispatchQt(WM_SHOWWINDOW, FALSE, 0);
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
        UINT state = event.type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE;
        return DispatchQt(WM_ACTIVATE, MAKEWPARAM(static_cast<int>(state), mWidget->isMinimized() ? 1 : 0),
                          0);
    }
    case QEvent::ContextMenu: {
        auto &menu = static_cast<QContextMenuEvent &>(event);
        // A menu asked for from the keyboard has no point: (-1, -1).
        LPARAM where =
            menu.reason() == QContextMenuEvent::Keyboard ? MAKELPARAM(-1, -1) : pointParam(menu.globalPos());
        return DispatchQt(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(mHandle), where);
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
        bool handled = false;
        if (delta.y() != 0)
            handled = DispatchQt(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(keys), delta.y()), where);
        if (alive.expired())
            return true;
        if (delta.x() != 0 && mWidget)
            handled =
                DispatchQt(WM_MOUSEHWHEEL, MAKEWPARAM(static_cast<int>(keys), delta.x()), where) || handled;
        return handled;
    }
    auto &mouse = static_cast<QMouseEvent &>(event);
    UINT message =
        event.type() == QEvent::MouseMove ? WM_MOUSEMOVE : buttonMessage(event.type(), mouse.button());
    if (message == 0)
        return false;
    // Windows reports the buttons down after the change: a press includes its button, a release not.
    UINT keys = keyStateOf(mouse.buttons(), mouse.modifiers());
    return DispatchQt(message, keys, pointParam(mouse.position().toPoint()));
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
    std::weak_ptr<char> alive = mLife;
    bool handled = false;
    if (virtualKey != 0)
    {
        UINT message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        handled = DispatchQt(message, virtualKey, lParam);
    }
    // Each character typed becomes a WM_CHAR after the key's WM_KEYDOWN.
    for (QChar c : down && !alt ? key.text() : QString())
    {
        if (alive.expired() || !mWidget)
            return true;
        handled = DispatchQt(WM_CHAR, c.unicode(), lParam) || handled;
    }
    return handled || alive.expired();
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
    bool handled;
    if (event.type() == QEvent::Resize)
    {
        UINT kind = SIZE_RESTORED;
        if (mWidget->isWindow() && mWidget->isMinimized())
            kind = SIZE_MINIMIZED;
        else if (mWidget->isWindow() && mWidget->isMaximized())
            kind = SIZE_MAXIMIZED;
        QSize size = static_cast<QResizeEvent &>(event).size();
        handled = DispatchQt(WM_SIZE, kind, MAKELPARAM(size.width(), size.height()));
    }
    else
    {
        // The client area's origin: in screen coordinates for a top-level window, else in the parent's.
        QPoint origin =
            mWidget->isWindow() ? mWidget->geometry().topLeft() : static_cast<QMoveEvent &>(event).pos();
        handled = DispatchQt(WM_MOVE, 0, pointParam(origin));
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
    return handled;
}

bool TWindow::IsUserSizeMove(const QEvent &event) const
{
    // Only the window system moves a window with a spontaneous event; a maximised, minimised or full-screen
    // window is placed by its state.
    return event.spontaneous() && mWidget->isWindow() &&
           !(mWidget->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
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
    TWindow *target = GetWindowPtr(window);
    return target ? target->HandleMessage(message, wParam, lParam) : 0;
}
