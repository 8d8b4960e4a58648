#include "host/contexts/CurrentContext.h"

#include "zafcore/interfaces/IZAFContext.h"

HRESULT CurrentContext::Notify(IUnknown *, DWORD eventId, DWORD, void *data)
{
    IUnknown *context = data ? *static_cast<IUnknown **>(data) : nullptr;
    if (eventId == ContextActivatedEvent)
    {
        mContext = COMPtr<IUnknown>(context);
        if (mRebuild)
            mRebuild();
    }
    else if (eventId == ContextDeactivatedEvent && context == mContext.get())
        mContext.reset();
    return S_OK;
}
