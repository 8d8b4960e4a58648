#pragma once
// An observer that records the ids of the events it is notified of, in order, and runs an optional hook
// on each; counted, it deletes itself at its last Release.

#include "platform/com/ComPart.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <functional>
#include <vector>

class EventIdRecorder final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *) override { return S_OK; }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *) override
    {
        events.push_back(eventId);
        if (onNotify)
            onNotify(eventId);
        return S_OK;
    }

    // Subscribes this observer to one event id of the subject.
    void Watch(ISubject *subject, DWORD eventId) { subject->Subscribe(this, eventId, 0); }

    std::vector<DWORD> events;
    std::function<void(DWORD)> onNotify;
};
