/*
 * Passes each event to the attached observers in one walk, ignoring what they answer; Notify
 * itself reports S_OK.
 */
#include "zafcore/core/BroadCastSubject.h"

HRESULT BroadCastSubject::Notify(DWORD eventId, void *data)
{
    IUnknown *self = static_cast<ISubject *>(this);
    mObservers.Walk([&](IObserver *observer) {
        observer->Notify(self, eventId, kBroadcastCookie, data);
        return false;
    });
    return S_OK;
}

HRESULT BroadCastSubject::Attach(IObserver *observer)
{
    // Null is refused here, so Notify can call the stored observers without a check.
    if (!observer)
        return E_POINTER;
    return mObservers.Add(observer) ? S_OK : E_FAIL;
}

HRESULT BroadCastSubject::Detach(IObserver *observer)
{
    return mObservers.Remove(observer) ? S_OK : E_FAIL;
}

HRESULT BroadCastSubject::Subscribe(IObserver *, DWORD, DWORD)
{
    return S_OK;
}
