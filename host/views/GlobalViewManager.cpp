/*
 * Keeps a list of registered view classes, makes views from them by class id, and opens such a
 * view in a site when the open-view message arrives. The message handler creates the view through
 * the same lookup that direct callers use, then passes it to the view-site class object, which
 * gives it a window.
 */
#include "host/views/GlobalViewManager.h"

#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IClientWindowSite.h"
#include "zaf/interfaces/ZafIds.h"

// clang-format off
EventTableEntry GlobalViewManager::sEventTable[] = {
    EventTableHead(),
    MessageEntry<&GlobalViewManager::OpenGlobalView>(&FixedId<kOpenViewClassMsg>),
    EventTableEnd(),
};
// clang-format on

HRESULT GlobalViewFactoryImpl::RegisterViewClass(IGlobalViewClass *viewClass)
{
    if (!viewClass)
        return E_POINTER;
    // Only the same object is refused twice. Two objects with one class id may both be listed, and
    // the earlier one answers.
    if (mViewClasses.Find(viewClass) >= 0)
        return E_FAIL;
    mViewClasses.Add(viewClass);
    return S_OK;
}

HRESULT GlobalViewFactoryImpl::UnregisterViewClass(IGlobalViewClass *viewClass)
{
    const LONG index = mViewClasses.Find(viewClass);
    if (index < 0)
        return E_FAIL;
    mViewClasses.RemoveAt(static_cast<DWORD>(index));
    return S_OK;
}

HRESULT GlobalViewFactoryImpl::CreateGlobalView(DWORD viewClassId, IUnknown *argument, IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    for (DWORD i = 0; i < mViewClasses.GetSize(); ++i)
    {
        ClassId id = 0;
        if (FAILED(mViewClasses[i]->GetClassId(&id)) || id != viewClassId)
            continue;
        // The first class of the id answers, whether it makes a view or not.
        COMPtr<IGlobalViewClass> viewClass(mViewClasses[i]);
        // The local reference keeps the class alive even if CreateView unregisters it. A view left
        // behind by a failed call is released, so failure never hands one out.
        if (FAILED(viewClass->CreateView(out, argument)) && *out)
        {
            (*out)->Release();
            *out = nullptr;
        }
        break;
    }
    // The pointer decides: a class that reports success without a view still gives E_FAIL.
    return *out ? S_OK : E_FAIL;
}

COMPtr<GlobalViewManager> GlobalViewManager::Create(IZAFApplication *application)
{
    return COMPtr<GlobalViewManager>(new GlobalViewManager(application));
}

GlobalViewManager::GlobalViewManager(IZAFApplication *application) : mApplication(application) {}

HRESULT GlobalViewManager::RemoveAllViewClasses()
{
    mViewClasses.RemoveAll();
    return S_OK;
}

LONG GlobalViewManager::OpenGlobalView(ZAFId viewClassId)
{
    COMPtr<IUnknown> view;
    CreateGlobalView(viewClassId, mApplication, view.put());
    COMPtr<IClientWindow> window(view.get(), IClientWindow::iid);
    // The message's result is 1 whether or not a view opened. A view that is no client window gets
    // no site and is released on return.
    if (!window)
        return 1;
    // The application object does not hand out the site class, so it comes from the object factory.
    COMPtr<IClientWindowSiteClass> sites;
    GetZAFClassObject(ZafClass::ViewSiteClass, IClientWindowSiteClass::iid, sites.putVoid());
    if (sites)
    {
        COMPtr<IClientWindowSite> site;
        // Frame 0 asks for an MDI child. The site reference received here is dropped at once.
        sites->CreateSite(0, view.get(), site.put());
    }
    return 1;
}
