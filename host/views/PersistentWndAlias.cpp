#include "host/views/PersistentWndAlias.h"

#include "host/views/TrackedWindows.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/FrameMessages.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"
#include "zaf/interfaces/IDocument.h"

#include <memory>

bool PersistentWndAlias::Attach(HWND window, const tagWindowContext &context)
{
    if (!GetWindowPtr(window))
        return false;
    std::shared_ptr<PersistentWndAlias> alias(new PersistentWndAlias(window, context));
    if (!AddMessageHook(window, alias))
        return false;
    TrackedWindows::Instance().Insert(context, window);
    return true;
}

PersistentWndAlias::PersistentWndAlias(HWND window, const tagWindowContext &context)
    : mWindow(window), mContext(context)
{
}

LRESULT PersistentWndAlias::HookMessage(HWND, UINT message, WPARAM wParam, LPARAM, TMessageChain &next)
{
    // The window manager hears of a message before the window acts on it, as a sub-classing window
    // procedure would.
    switch (message)
    {
    case WM_ENTERSIZEMOVE:
        OnEnterSizeMove();
        break;
    case WM_EXITSIZEMOVE:
        OnExitSizeMove();
        break;
    case WM_SYSCOMMAND:
        OnSysCommand(wParam);
        break;
    case WM_DESTROY:
        Forget();
        break;
    default:
        break;
    }
    return next();
}

void PersistentWndAlias::WindowDestroyed(HWND)
{
    Forget();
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
        if (HWND parent = ::GetParent(mWindow))
        {
            const TPoint origin = ClientToScreen(parent, TPoint(0, 0));
            rect = TRect(rect.left - origin.x, rect.top - origin.y, rect.right - origin.x,
                         rect.bottom - origin.y);
        }
    }
    BinStruct record(ViewWindowMessage::MoveRecord);
    record.SetRect(2, rect);
    SendToDocument(ViewWindowMessage::Move, record);
}

void PersistentWndAlias::OnSysCommand(WPARAM command)
{
    ZAFId messageId = 0;
    switch (command & SC_COMMAND_MASK)
    {
    case SC_CLOSE:
        messageId = ViewWindowMessage::Close;
        break;
    case SC_MINIMIZE:
        messageId = ViewWindowMessage::Minimise;
        break;
    case SC_MAXIMIZE:
        messageId = ViewWindowMessage::Maximise;
        break;
    case SC_RESTORE:
        messageId = ViewWindowMessage::Restore;
        break;
    default:
        return;
    }
    BinStruct record(ViewWindowMessage::ViewRecord);
    SendToDocument(messageId, record);
}

void PersistentWndAlias::Forget()
{
    TrackedWindows::Instance().RemoveWindow(mContext, mWindow);
}

TRect PersistentWndAlias::WindowRect() const
{
    const TWindow *window = GetWindowPtr(mWindow);
    return window ? window->GetWindowRect() : TRect();
}

void PersistentWndAlias::SendToDocument(ZAFId messageId, BinStruct &record)
{
    // The root document keeps the placement of its whole tree, so a window of a child document reports
    // to the root; a document that is not a document of the framework hears of its windows itself.
    COMPtr<IDocument> document(mContext.document, IDocument::iid);
    COMPtr<IDocument> root;
    if (!document || FAILED(document->GetRootDocument(root.put())))
        root.reset();
    COMPtr<IMessageHandler> handler(root ? static_cast<IUnknown *>(root.get()) : mContext.document,
                                    IMessageHandler::iid);
    if (!handler)
        return;
    record.SetId(0, mContext.viewClassId);
    record.SetUInt32(1, mContext.viewNumber);
    SendData(handler.get(), messageId, record, 0);
}
