/*
 * Turns a compartment's dimmer message into a cross-patch rebuild on the engine, for as long as
 * Detach has not emptied the pointer.
 */
#include "kscore/engine/CompartmentObserver.h"

#include "kscore/model/Light.h"

namespace {
constexpr DWORD kDimmerCookie = 1;
}

HRESULT CompartmentObserver::Subscribe(IUnknown *subject)
{
    COMPtr<ISubject> face = QueryAs<ISubject>(subject);
    return face ? face->Subscribe(this, CompartmentChangedMsgId(), kDimmerCookie) : E_NOINTERFACE;
}

HRESULT CompartmentObserver::Notify(IUnknown *, DWORD eventId, DWORD, void *)
{
    if (eventId != CompartmentChangedMsgId())
        return S_OK;
    // Loaded once, so the null test and the call see the same pointer.
    if (IModelEngine *engine = mEngine.load())
        engine->RebuildCrossPatch();
    return S_OK;
}

void CompartmentObserver::Detach()
{
    mEngine.store(nullptr);
}
