#include "host/views/PersistentWndAlias.h"

#include "host/views/TrackedWindows.h"
#include "host/views/ViewWindowMessages.h"
#include "kscore/lib/client/COMPtr.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"

#include <QtCore/QPoint>
#include <QtWidgets/QWidget>

PersistentWndAlias *PersistentWndAlias::Attach(HWND window, const tagWindowContext &context)
{
    if (!IsWindow(window))
        return nullptr;
    return new PersistentWndAlias(window, context);
}

PersistentWndAlias::PersistentWndAlias(HWND window, const tagWindowContext &context)
    : mWindow(window), mContext(context)
{
    AddWindowMessageTap(mWindow, this);
    TrackedWindows::Instance().Insert(mContext, mWindow);
}

PersistentWndAlias::~PersistentWndAlias()
{
    RemoveWindowMessageTap(mWindow, this);
}

void PersistentWndAlias::OnWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM)
{
    switch (message)
    {
    case ViewWindowMsg::EnterSizeMove:
        OnEnterSizeMove();
        break;
    case ViewWindowMsg::ExitSizeMove:
        OnExitSizeMove();
        break;
    case ViewWindowMsg::SysCommand:
        OnSysCommand(wParam);
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    default:
        break;
    }
}

void PersistentWndAlias::OnEnterSizeMove()
{
    mLastRect = WindowRect();
}

void PersistentWndAlias::OnExitSizeMove()
{
    TRect rect = WindowRect();
    if (rect == mLastRect)
        return;
    if (!(mContext.flags & kWindowScreenCoordinates))
    {
        // Into the client coordinates of the parent; a window without a parent keeps screen coordinates.
        QWidget *widget = WidgetFromHandle(mWindow);
        if (QWidget *parent = widget ? widget->parentWidget() : nullptr)
        {
            const QPoint origin = parent->mapToGlobal(QPoint(0, 0));
            rect = TRect(rect.left - origin.x(), rect.top - origin.y(), rect.right - origin.x(),
                         rect.bottom - origin.y());
        }
    }
    BinStruct record(ViewWindowMessage::MoveRecord);
    record.SetRect(2, rect);
    SendToDocument(ViewWindowMessage::Move, record);
}

void PersistentWndAlias::OnSysCommand(WPARAM command)
{
    ZAFId messageId = 0;
    switch (command & ViewWindowMsg::CommandMask)
    {
    case ViewWindowMsg::Close:
        messageId = ViewWindowMessage::Close;
        break;
    case ViewWindowMsg::Minimize:
        messageId = ViewWindowMessage::Minimise;
        break;
    case ViewWindowMsg::Maximize:
        messageId = ViewWindowMessage::Maximise;
        break;
    case ViewWindowMsg::Restore:
        messageId = ViewWindowMessage::Restore;
        break;
    default:
        return;
    }
    BinStruct record(ViewWindowMessage::ViewRecord);
    SendToDocument(messageId, record);
}

void PersistentWndAlias::OnDestroy()
{
    TrackedWindows::Instance().RemoveWindow(mContext, mWindow);
    delete this;
}

TRect PersistentWndAlias::WindowRect() const
{
    const TWindow *window = GetWindowPtr(mWindow);
    return window ? window->GetWindowRect() : TRect();
}

void PersistentWndAlias::SendToDocument(ZAFId messageId, BinStruct &record)
{
    COMPtr<IMessageHandler> handler(mContext.document, IMessageHandler::iid);
    if (!handler)
        return;
    record.SetId(0, mContext.viewClassId);
    record.SetUInt32(1, mContext.viewNumber);
    SendData(handler.get(), messageId, record, 0);
}
