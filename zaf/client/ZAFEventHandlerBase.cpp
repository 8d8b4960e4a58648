/*
 * Turns framework calls into triggers, looks them up through the virtual FindEventEntry and calls
 * the member the entry names on this object. Subscription instead walks the entries with
 * ForEachEventEntry, and RegisterAction subscribes for the observer events.
 */
#include "zaf/client/ZAFEventHandlerBase.h"

#include "platform/com/COMPtr.h"

const EventTableEntry *ZAFEventHandlerBase::FindEventEntry(const EventTrigger &)
{
    return nullptr;
}

void ZAFEventHandlerBase::ForEachEventEntry(TableEntryAction &) {}

// S_FALSE is a success code too, so a caller that must know whether the command was handled
// compares with S_OK instead of using SUCCEEDED.
HRESULT ZAFEventHandlerBase::DispatchCommand(DWORD commandId)
{
    const EventTableEntry *entry = FindEventEntry(CommandTrigger(commandId, EventKind::Command));
    if (!entry)
        return S_FALSE;
    entry->command(*this, commandId);
    return S_OK;
}

HRESULT ZAFEventHandlerBase::DispatchCommandUpdate(DWORD commandId, IZAFCommandEnabler *enabler)
{
    const EventTableEntry *entry = FindEventEntry(CommandTrigger(commandId, EventKind::CommandState));
    if (!entry)
        return S_FALSE;
    entry->commandState(*this, commandId, enabler);
    return S_OK;
}

HRESULT ZAFEventHandlerBase::DispatchObserverEvent(IUnknown *, DWORD eventId, DWORD, void *data)
{
    if (const EventTableEntry *entry = FindEventEntry(ObserverEventTrigger(eventId)))
        entry->observer(*this, data);
    return S_OK;
}

LONG ZAFEventHandlerBase::DispatchMessageEvent(IMessage *message)
{
    if (!message)
        return 0;
    ZAFId id = 0;
    DWORD flags = 0;
    message->GetId(&id);
    message->GetFlags(&flags);
    const EventTableEntry *entry = FindEventEntry(MsgEventTrigger(id, flags));
    if (!entry)
        return 0;
    // The member's 0 means consumed and becomes 1 here; another answer, say 5, becomes 0 and the
    // message travels on.
    return entry->message(*this, message) == 0 ? 1 : 0;
}

HRESULT ZAFEventHandlerBase::SubscribeEventTable(IObserver *observer, IUnknown *subject)
{
    if (COMPtr<ISubject> target = QueryAs<ISubject>(subject))
    {
        // The action keeps both pointers without references of its own; target holds the subject
        // until the walk ends.
        RegisterAction action(target.get(), observer);
        ForEachEventEntry(action);
    }
    return S_OK;
}

void RegisterAction::Visit(const EventTableEntry &entry)
{
    if (entry.kind == EventKind::ObserverEvent)
        mSubject->Subscribe(mObserver, static_cast<DWORD>(entry.id), 0);
}
