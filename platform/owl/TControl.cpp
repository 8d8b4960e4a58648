/*
 * Gives a control window its widget and carries messages between the program and that widget. A
 * control made in code builds its widget from a registered class, while an alias attaches to one
 * its parent dialog already has. Getters and setters go through Send and HandleMessage, so the
 * response table sees them before DefWindowProc hands them to the control class. Notifications
 * travel the other way, from the widget to the parent window.
 */
#include "platform/owl/TControl.h"

#include "platform/owl/TDialog.h"
#include "platform/owl/WindowWidget.h"

#include "platform/owl/WindowHandles.h"

#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <memory>

#include <vector>

TControl::TControl(TWindow *parent, const char *className, int id, const ORX::String &text, int x, int y,
                   int w, int h, DWORD style)
    : TWindow(parent, text), mClassName(className ? className : ""), mText(text.narrow()), mAlias(false)
{
    Attr.Id = id;
    Attr.Style = WS_CHILD | WS_VISIBLE | style;
    Attr.X = x;
    Attr.Y = y;
    Attr.W = w;
    Attr.H = h;
}

TControl::TControl(TWindow *parent, int resourceId) : TWindow(parent), mAlias(true)
{
    Attr.Id = resourceId;
}

bool TControl::Create()
{
    // The class is looked up first because CreateWidget calls the result of the same lookup
    // without testing it; an unregistered class ends here with false.
    if (!mAlias)
        return FindDialogControlClass(mClassName.c_str()) && TWindow::Create();
    if (IsCreated())
        return true;
    auto *dialog = dynamic_cast<TDialog *>(GetParent());
    // Stays null when the parent is not a TDialog or has no item with this id, and Create then
    // fails without attaching anything.
    QWidget *control = dialog ? dialog->GetDlgItemWidget(GetId()) : nullptr;
    if (!control)
        return false;
    AttachWidget(control);
    SetupWindow();
    return true;
}

QWidget *TControl::CreateWidget(QWidget *parent, Qt::WindowFlags)
{
    TWindow *holder = GetParent();
    // The callback keeps the handle, not the pointer: a handle can be looked up again after the
    // parent is deleted, a pointer would dangle.
    HWND holderHandle = holder ? holder->GetHandle() : nullptr;
    // The widget, known once made, names the control when it speaks.
    auto made = std::make_shared<QPointer<QWidget>>();
    ControlNotify notify(
        GetId(),
        [holderHandle](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // The holder may be gone by the time a control speaks.
            TWindow *target = GetWindowPtr(holderHandle);
            if (!target)
                return 0;
            owl_detail::EventScope scope;
            return target->HandleMessage(message, wParam, lParam);
        },
        [made] { return HandleFromWidget(made->data()); });
    const DialogItem item{mClassName.c_str(), GetId(), mText.c_str(), Attr.X, Attr.Y, Attr.W, Attr.H,
                          Attr.Style};
    // The notify callback is moved into the widget before the widget's address is known, so it
    // shares the QPointer that is filled in just after. The QPointer turns null by itself when the
    // widget is deleted.
    QWidget *control = (*FindDialogControlClass(mClassName.c_str()))(item, parent, std::move(notify));
    *made = control;
    owl_detail::JoinRadioGroup(control, Attr.Style);
    return control;
}

LRESULT TControl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CLOSE:
    case WM_DESTROY:
    case WM_SETCURSOR:
    case WM_ERASEBKGND:
        return TWindow::DefWindowProc(message, wParam, lParam);
    default:
        break;
    }
    // What the control's widget made of the user's input is handled by the widget itself: the edit types
    // the key, moves the caret, selects, copies and pastes; the combo box opens its list.
    if (IsQtDispatch())
        return TWindow::DefWindowProc(message, wParam, lParam);
    // The mouse messages from move to middle double click are consecutive numbers, so one range
    // test covers them. They stop here and do not reach SendControlMessage.
    if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK)
    {
        SendMouse(message, wParam, lParam);
        return 0;
    }
    return SendControlMessage(GetWidget(), message, wParam, lParam);
}

void TControl::SendMouse(UINT message, WPARAM keys, LPARAM lParam)
{
    QWidget *widget = GetWidget();
    if (!widget)
        return;
    // A move keeps NoButton and MouseMove, as Qt expects: the buttons held during a move belong in
    // the buttons set below, not in the button that caused the event.
    Qt::MouseButton button = Qt::NoButton;
    QEvent::Type type = QEvent::MouseMove;
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        button = Qt::LeftButton;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        button = Qt::RightButton;
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        button = Qt::MiddleButton;
        break;
    default:
        break;
    }
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        type = QEvent::MouseButtonPress;
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        type = QEvent::MouseButtonRelease;
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        type = QEvent::MouseButtonDblClick;
        break;
    default:
        break;
    }
    Qt::MouseButtons buttons;
    buttons.setFlag(Qt::LeftButton, keys & MK_LBUTTON);
    buttons.setFlag(Qt::RightButton, keys & MK_RBUTTON);
    buttons.setFlag(Qt::MiddleButton, keys & MK_MBUTTON);
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, keys & MK_SHIFT);
    modifiers.setFlag(Qt::ControlModifier, keys & MK_CONTROL);
    // The short casts keep the sign, since a captured mouse can be left of or above the widget: a
    // low word of 0xFFFF is -1, not 65535.
    const QPointF local(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    QMouseEvent event(type, local, local, widget->mapToGlobal(local), button, buttons, modifiers);
    // Past the widget's filters: a control that forwards its input would otherwise hear the message again.
    static_cast<QObject *>(widget)->event(&event);
}

LRESULT TControl::Send(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return const_cast<TControl *>(this)->HandleMessage(message, wParam, lParam);
}

ORX::String TControl::GetText() const
{
    LRESULT length = Send(WM_GETTEXTLENGTH);
    // A negative length is taken as 0, and one byte is added for the terminator. The buffer starts
    // zeroed, so a WM_GETTEXT that writes nothing gives an empty string.
    std::vector<char> buffer(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1);
    Send(WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    return ORX::String(buffer.data());
}

void TControl::SetText(const ORX::String &text)
{
    SendText(WM_SETTEXT, 0, text);
}

int TControl::SendText(UINT message, int index, const ORX::String &text) const
{
    // The lParam points into this local string, so it has to live until Send returns.
    std::string utf8 = text.narrow();
    return static_cast<int>(
        Send(message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(utf8.c_str())));
}

ORX::String TControl::ItemText(UINT lengthMessage, UINT textMessage, int index) const
{
    LRESULT length = Send(lengthMessage, static_cast<WPARAM>(index));
    // List and combo boxes answer a bad index with a negative error code, which must not become a
    // buffer size.
    if (length < 0)
        return {};
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    Send(textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    return ORX::String(buffer.data());
}
