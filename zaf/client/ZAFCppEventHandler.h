#pragma once
// The class side of event tables: a plain class (a window, a view) derives from it, declares its
// tables with ZAF_DECLARE_EVENT_TABLE and hands its proxy to the framework. Its message sender
// targets the root of the proxy's handler tree.

#include "zaf/client/ZAFEventHandlerBase.h"
#include "zaf/client/ZAFMessageSender.h"

class ZAFProxyEventHandler;

class ZAFCppEventHandler : public ZAFEventHandlerBase, public ZAFMessageSender
{
public:
    // Makes a proxy of its own and attaches it.
    ZAFCppEventHandler();
    ZAFCppEventHandler(const ZAFCppEventHandler &) = delete;
    ZAFCppEventHandler &operator=(const ZAFCppEventHandler &) = delete;
    // Detaches the proxy; the framework's references may keep the proxy alive.
    ~ZAFCppEventHandler() override;

    // Detaches the current proxy and attaches this one (with a reference): the proxy forwards to
    // this object, and the sender targets the root that the proxy reports, holding it.
    void AttachProxy(ZAFProxyEventHandler *proxy);
    void DetachProxy();
    ZAFProxyEventHandler *Proxy() const { return mProxy; }

private:
    friend class ZAFProxyEventHandler;
    ZAFProxyEventHandler *mProxy = nullptr;
};
