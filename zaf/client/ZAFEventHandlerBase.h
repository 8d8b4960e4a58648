#pragma once
// What a class with event tables implements, and the dispatch from framework calls to the members
// that its tables name. A class searches its own table first and then its base class's
// (ZAF_DECLARE_EVENT_TABLE); the first matching entry wins.

#include "zaf/client/EventTable.h"
#include "zaf/interfaces/IZAFEventMap.h"

class ZAFEventHandlerBase
{
public:
    // No table of its own: nothing is found or visited.
    virtual const EventTableEntry *FindEventEntry(const EventTrigger &trigger);
    virtual void ForEachEventEntry(TableEntryAction &action);

    // S_OK when a command entry handled the id, S_FALSE when none matched.
    HRESULT DispatchCommand(DWORD commandId);
    // S_OK when a command-state entry was told about the id, S_FALSE when none matched.
    HRESULT DispatchCommandUpdate(DWORD commandId, IZAFCommandEnabler *enabler);
    // Calls the matching observer-event member; notifications without an entry are ignored. S_OK.
    HRESULT DispatchObserverEvent(IUnknown *subject, DWORD eventId, DWORD cookie, void *data);
    // 1 when a message entry consumed the message (its member answered 0); 0 when the member let it
    // go on or no entry matched.
    LONG DispatchMessageEvent(IMessage *message);
    // Subscribes the observer on the subject (its ISubject) to the id of every observer-event entry.
    // S_OK.
    HRESULT SubscribeEventTable(IObserver *observer, IUnknown *subject);

protected:
    ZAFEventHandlerBase() = default;
    ~ZAFEventHandlerBase() = default;
};

// Subscribes an observer on a subject for each observer-event entry it visits.
class RegisterAction final : public TableEntryAction
{
public:
    RegisterAction(ISubject *subject, IObserver *observer) : mSubject(subject), mObserver(observer) {}
    void Visit(const EventTableEntry &entry) override;

private:
    ISubject *mSubject;
    IObserver *mObserver;
};
