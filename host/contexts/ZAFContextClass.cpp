/*
 * Hands out context descriptions, sharing one between equal requests, and gives access to the
 * class object that makes them. RegisterContextClass puts that object into the factory;
 * GetZAFContextClass looks it up and caches the pointer.
 */
#include "host/contexts/ZAFContextClass.h"

#include "host/contexts/ZAFContextDescription.h"
#include "zaf/client/FrameworkCache.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IClientWindowSite.h"

ZAFContextClass::ZAFContextClass(IZAFApplication *application)
    : ZAFClassObjectBase(ZafClass::ContextClass, "ZAFContextDescription"), mApplication(application)
{
}

HRESULT ZAFContextClass::CreateContextDescription(IUnknown *context, IZAFContextDescription **out)
{
    if (!out)
        return E_POINTER;
    COMPtr<IClientWindowSite> site = QueryAs<IClientWindowSite>(context);
    // A candidate is built first because FindEqual compares from it; if an equal one turns up, the
    // candidate is released on return.
    COMPtr<ZAFContextDescription> made(new ZAFContextDescription(site.get(), mApplication));
    if (ZAFContextDescription *shared = made->FindEqual())
    {
        shared->AddRef();
        *out = shared;
        return S_OK;
    }
    // Listed only after the search found no equal, so a shared description gets no second entry.
    made->List();
    *out = made.detach();
    return S_OK;
}

HRESULT RegisterContextClass(IObjectFactory *factory, IZAFApplication *application)
{
    if (!factory)
        return E_POINTER;
    COMPtr<IZAFContextClass> contexts(new ZAFContextClass(application));
    return factory->RegisterClassObject(contexts.get());
}

namespace {
// Kept without a reference, like the framework's own class objects, until the framework is cleaned up.
FrameworkCache<IZAFContextClass> sContextClass;
} // namespace

IZAFContextClass *GetZAFContextClass()
{
    if (IZAFContextClass *cached = sContextClass.Load())
        return cached;
    COMPtr<IZAFContextClass> found;
    // A failed lookup is not cached, so a call made before registration can succeed later.
    if (FAILED(GetZAFClassObject(ZafClass::ContextClass, IZAFContextClass::iid, found.putVoid())) || !found)
        return nullptr;
    sContextClass.Store(found.get());
    // The local reference ends here, so callers get a borrowed pointer and must not release it.
    return found.get();
}
