#include "platform/owl/TControl.h"

#include "platform/owl/TDialog.h"
#include "platform/owl/WindowWidget.h"

#include "platform/owl/WindowHandles.h"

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
    if (!mAlias)
        return FindDialogControlClass(mClassName.c_str()) && TWindow::Create();
    if (IsCreated())
        return true;
    auto *dialog = dynamic_cast<TDialog *>(GetParent());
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
    QWidget *control = (*FindDialogControlClass(mClassName.c_str()))(item, parent, std::move(notify));
    *made = control;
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
        return SendControlMessage(GetWidget(), message, wParam, lParam);
    }
}

LRESULT TControl::Send(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return const_cast<TControl *>(this)->HandleMessage(message, wParam, lParam);
}

ORX::String TControl::GetText() const
{
    LRESULT length = Send(WM_GETTEXTLENGTH);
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
    std::string utf8 = text.narrow();
    return static_cast<int>(
        Send(message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(utf8.c_str())));
}

ORX::String TControl::ItemText(UINT lengthMessage, UINT textMessage, int index) const
{
    LRESULT length = Send(lengthMessage, static_cast<WPARAM>(index));
    if (length < 0)
        return {};
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    Send(textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    return ORX::String(buffer.data());
}
