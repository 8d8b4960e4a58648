/*
 * Tracks the current context from activation and deactivation events and triggers the rebuild on
 * activation.
 */
#include "host/contexts/CurrentContext.h"

#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IZAFContext.h"

HRESULT CurrentContext::Subscribe(IUnknown *subject)
{
    IZAFEventMap *events = GetEventMap();
    if (!events)
        return E_FAIL;
    // If the second subscription fails, the first is not undone here.
    const HRESULT hr = events->Subscribe(subject, this, ContextActivatedEvent, 0);
    return FAILED(hr) ? hr : events->Subscribe(subject, this, ContextDeactivatedEvent, 0);
}

HRESULT CurrentContext::Notify(IUnknown *, DWORD eventId, DWORD, void *data)
{
    IUnknown *context = data ? *static_cast<IUnknown **>(data) : nullptr;
    if (eventId == ContextActivatedEvent)
    {
        // Stored before the rebuild runs, so a callback that asks Get() sees the new context. An
        // activation with null data clears it and still rebuilds.
        mContext = COMPtr<IUnknown>(context);
        if (mRebuild)
            mRebuild();
    }
    else if (eventId == ContextDeactivatedEvent && context == mContext.get())
        mContext.reset();
    return S_OK;
}
