#include "host/contexts/ZAFContextClass.h"

#include "host/contexts/ZAFContextDescription.h"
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
    COMPtr<ZAFContextDescription> made(new ZAFContextDescription(site.get(), mApplication));
    if (ZAFContextDescription *shared = made->FindEqual())
    {
        shared->AddRef();
        *out = shared;
        return S_OK;
    }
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

IZAFContextClass *GetZAFContextClass()
{
    static IZAFContextClass *cached = nullptr;
    if (!cached)
    {
        COMPtr<IZAFContextClass> found;
        if (SUCCEEDED(GetZAFClassObject(ZafClass::ContextClass, IZAFContextClass::iid, found.putVoid())))
            cached = found.get();
    }
    return cached;
}
