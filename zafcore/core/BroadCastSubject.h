#pragma once
// The one process-wide subject: every attached observer receives every broadcast, with the cookie
// kBroadcastCookie. Diagnostic messages (trace, error, failed HRESULT, object created and gone) travel
// this way. Observers attached or detached during a broadcast follow WalkableList's rules.

#include "platform/com/ComPart.h"
#include "zaf/interfaces/IZAFEventMap.h"
#include "zafcore/core/WalkableList.h"

class BroadCastSubject final : public ComPart<ISubject>
{
public:
    explicit BroadCastSubject(IUnknown *controller) : ComPart(controller) {}

    HRESULT Notify(DWORD eventId, void *data) override;
    // Does not call the observer's Subscribe.
    HRESULT Attach(IObserver *observer) override;
    HRESULT Detach(IObserver *observer) override;
    // No effect: every attached observer receives every broadcast.
    HRESULT Subscribe(IObserver *observer, DWORD eventId, DWORD cookie) override;

    std::size_t ObserverCount() const { return mObservers.Count(); }

private:
    WalkableList<IObserver> mObservers;
};
