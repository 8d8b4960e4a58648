#pragma once
// The event handler of framework objects (documents, document classes, host windows and sites):
// one object that is both the table handler and its own command handler, observer and message
// handler. QueryInterface, AddRef and Release are the embedding object's.

#include "zaf/client/ZAFEventHandlerBase.h"
#include "zaf/client/ZAFMessageHandler.h"

class ZAFEventHandler : public IZAFCommandHandler,
                        public IObserver,
                        public ZAFEventHandlerBase,
                        public ZAFMessageHandler
{
public:
    // A root handler with no children; its sender targets the handler itself.
    ZAFEventHandler() = default;

    // The command entries of the owner's tables.
    HRESULT ExecuteCommand(DWORD commandId) override;
    HRESULT UpdateCommand(DWORD commandId, IZAFCommandEnabler *enabler) override;
    // Subscribes this observer on the subject to every observer-event entry of the owner's tables.
    HRESULT Subscribe(IUnknown *subject) override;
    HRESULT Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data) override;
    // A refused message (ShouldHandle) goes nowhere; otherwise the owner's message entries, then the
    // child handlers.
    LONG HandleMessage(IMessage *message) override;

protected:
    ~ZAFEventHandler() override = default;
};
