#pragma once
// The COM face of a plain class's event tables. The framework holds the proxy (as its command
// handler, observer and message handler); the proxy forwards every call to the table handler
// attached to it. The proxy can outlive its table handler: once detached it answers S_OK to
// commands, command states, subscriptions and notifications and forwards nothing.

#include "platform/com/ComObject.h"
#include "zaf/client/ZAFMessageHandler.h"
#include "zaf/interfaces/IZAFCommandHandler.h"
#include "zaf/interfaces/IZAFEventMap.h"

class ZAFCppEventHandler;

class ZAFProxyEventHandler final : public ComObject<IZAFCommandHandler, IObserver, ZAFMessageHandler>
{
public:
    // Made with no reference.
    ZAFProxyEventHandler();

    // Answers IUnknown, IMessageHandler, IZAFCommandHandler and IObserver.

    HRESULT ExecuteCommand(DWORD commandId) override;
    HRESULT UpdateCommand(DWORD commandId, IZAFCommandEnabler *enabler) override;
    HRESULT Subscribe(IUnknown *subject) override;
    HRESULT Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data) override;
    // A refused message (ShouldHandle) goes nowhere; otherwise the table handler's message entries,
    // then the child handlers.
    LONG HandleMessage(IMessage *message) override;

    // The table handler takes this proxy over (its previous proxy is released).
    void ConnectHandler(ZAFCppEventHandler *handler);
    ZAFCppEventHandler *TableHandler() const { return mTableHandler; }

private:
    friend class ZAFCppEventHandler;
    ~ZAFProxyEventHandler() override;

    ZAFCppEventHandler *mTableHandler = nullptr;
};
