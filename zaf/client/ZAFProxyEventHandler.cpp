#include "zaf/client/ZAFProxyEventHandler.h"

#include "platform/com/COMPtr.h"
#include "zaf/client/ZAFCppEventHandler.h"

ZAFProxyEventHandler::ZAFProxyEventHandler() = default;

ZAFProxyEventHandler::~ZAFProxyEventHandler()
{
    // Unreachable while a table handler holds the proxy; kept so a handler never points at a
    // destroyed proxy.
    if (ZAFCppEventHandler *handler = mTableHandler)
    {
        mTableHandler = nullptr;
        handler->mProxy = nullptr;
    }
}

// Each forwarding call holds the proxy: a member may drop the last reference to it.
HRESULT ZAFProxyEventHandler::ExecuteCommand(DWORD commandId)
{
    COMPtr<IObserver> self(this);
    return mTableHandler ? mTableHandler->DispatchCommand(commandId) : S_OK;
}

HRESULT ZAFProxyEventHandler::UpdateCommand(DWORD commandId, IZAFCommandEnabler *enabler)
{
    COMPtr<IObserver> self(this);
    return mTableHandler ? mTableHandler->DispatchCommandUpdate(commandId, enabler) : S_OK;
}

HRESULT ZAFProxyEventHandler::Subscribe(IUnknown *subject)
{
    return mTableHandler ? mTableHandler->SubscribeEventTable(this, subject) : S_OK;
}

HRESULT ZAFProxyEventHandler::Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data)
{
    COMPtr<IObserver> self(this);
    return mTableHandler ? mTableHandler->DispatchObserverEvent(subject, eventId, cookie, data) : S_OK;
}

LONG ZAFProxyEventHandler::HandleMessage(IMessage *message)
{
    COMPtr<IObserver> self(this);
    if (!ShouldHandle(message))
        return 0;
    if (mTableHandler && mTableHandler->DispatchMessageEvent(message) == 1)
        return 1;
    return ZAFMessageHandler::HandleMessage(message);
}

void ZAFProxyEventHandler::ConnectHandler(ZAFCppEventHandler *handler)
{
    if (handler)
        handler->AttachProxy(this);
}
