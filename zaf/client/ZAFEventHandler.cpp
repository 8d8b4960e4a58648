/*
 * Passes framework commands, notifications and messages to the event-table dispatch, and offers
 * messages that the table leaves unconsumed to the child handlers.
 */
#include "zaf/client/ZAFEventHandler.h"

HRESULT ZAFEventHandler::ExecuteCommand(DWORD commandId)
{
    return DispatchCommand(commandId);
}

HRESULT ZAFEventHandler::UpdateCommand(DWORD commandId, IZAFCommandEnabler *enabler)
{
    return DispatchCommandUpdate(commandId, enabler);
}

HRESULT ZAFEventHandler::Subscribe(IUnknown *subject)
{
    return SubscribeEventTable(static_cast<IObserver *>(this), subject);
}

HRESULT ZAFEventHandler::Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data)
{
    return DispatchObserverEvent(subject, eventId, cookie, data);
}

LONG ZAFEventHandler::HandleMessage(IMessage *message)
{
    // Refusing answers 0, not consumed, so a parent's walk still offers the message to the next
    // sibling.
    if (!ShouldHandle(message))
        return 0;
    if (DispatchMessageEvent(message) == 1)
        return 1;
    return ZAFMessageHandler::HandleMessage(message);
}
