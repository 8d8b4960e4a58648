/*
 * Subscribes to a list of events and runs the callback for those alone. Notify checks the list
 * itself, because an observer that is attached directly to a subject has not gone through
 * Subscribe.
 */
#include "host/frame/NotificationObserver.h"

#include "zaf/client/FrameworkServices.h"

#include <algorithm>

HRESULT NotificationObserver::Subscribe(IUnknown *subject)
{
    IZAFEventMap *events = GetEventMap();
    if (!events)
        return E_FAIL;
    for (DWORD eventId : mEventIds)
    {
        const HRESULT hr = events->Subscribe(subject, this, eventId, 0);
        // Subscriptions made before the failure stay in place.
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT NotificationObserver::Notify(IUnknown *, DWORD eventId, DWORD, void *data)
{
    if (mNotified && std::find(mEventIds.begin(), mEventIds.end(), eventId) != mEventIds.end())
        mNotified(eventId, data);
    return S_OK;
}
