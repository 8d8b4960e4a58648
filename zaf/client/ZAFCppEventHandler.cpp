#include "zaf/client/ZAFCppEventHandler.h"

#include "platform/com/COMPtr.h"
#include "zaf/client/ZAFProxyEventHandler.h"

ZAFCppEventHandler::ZAFCppEventHandler()
{
    AttachProxy(new ZAFProxyEventHandler);
}

ZAFCppEventHandler::~ZAFCppEventHandler()
{
    DetachProxy();
}

void ZAFCppEventHandler::AttachProxy(ZAFProxyEventHandler *proxy)
{
    // Held first: the proxy may be the one already attached.
    COMPtr<IObserver> held(proxy);
    DetachProxy();
    if (!proxy)
        return;
    mProxy = static_cast<ZAFProxyEventHandler *>(held.detach());
    mProxy->mTableHandler = this;
    COMPtr<IMessageHandler> root;
    mProxy->GetParent(root.put());
    SetTarget(root.get(), true);
}

void ZAFCppEventHandler::DetachProxy()
{
    if (ZAFProxyEventHandler *proxy = mProxy)
    {
        mProxy = nullptr;
        // The proxy may have been handed on to another table handler meanwhile.
        if (proxy->mTableHandler == this)
            proxy->mTableHandler = nullptr;
        proxy->Release();
    }
}
