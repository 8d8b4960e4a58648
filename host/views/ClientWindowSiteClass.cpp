/*
 * Makes the sites that hold views and keeps the list of them that counting, enumeration and
 * searching read. CreateSite builds a frame or an MDI child, lists it and announces it;
 * OnSiteClosed is the way back, announcing the end and then dropping the entry. The active site is
 * not kept here but asked of ViewSite. Results that hand out a site carry a reference which the
 * caller releases.
 */
#include "host/views/ClientWindowSiteClass.h"

#include "host/views/ChildViewSite.h"
#include "host/views/FrameViewSite.h"
#include "host/views/ViewSite.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/IterAtlEnum.h"
#include "zaf/interfaces/ZafIds.h"

ClientWindowSiteClass::ClientWindowSiteClass(TMDIClient *mdiClient, IZAFApplication *application,
                                             TModule *module)
    : mMdiClient(mdiClient), mApplication(application), mModule(module)
{
}

HRESULT ClientWindowSiteClass::Register(TMDIClient *mdiClient, IZAFApplication *application, TModule *module,
                                        ClientWindowSiteClass **out)
{
    COMPtr<ClientWindowSiteClass> sites(new ClientWindowSiteClass(mdiClient, application, module));
    IObjectFactory *factory = GetObjectFactory();
    const HRESULT registered =
        factory ? factory->RegisterClassObject(static_cast<IZAFClassObject *>(sites.get())) : E_FAIL;
    // The caller gets the object even when registration failed, so it has a reference to release
    // whatever the result says. Without out, the local reference ends here and only one taken by
    // the factory can keep the object alive.
    if (out)
        *out = sites.detach();
    return registered;
}

HRESULT ClientWindowSiteClass::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ZafClass::ViewSiteClass;
    return S_OK;
}

HRESULT ClientWindowSiteClass::GetCategory(const GUID **category)
{
    if (!category)
        return E_POINTER;
    *category = nullptr;
    return S_OK;
}

HRESULT ClientWindowSiteClass::GetClassName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = "ZAF View Site";
    return S_OK;
}

HRESULT ClientWindowSiteClass::CreateSite(BYTE frame, IUnknown *view, IClientWindowSite **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // A frame site can do without an MDI client; its main frame is then null.
    if (!view || (!frame && !mMdiClient))
        return E_FAIL;
    auto *mainFrame = dynamic_cast<TFrameWindow *>(mMdiClient ? mMdiClient->GetParent() : nullptr);
    ViewSite *site = nullptr;
    if (frame)
    {
        auto *frameSite = new FrameViewSite(mainFrame, this, mApplication.get(), view);
        frameSite->Register();
        frameSite->Create();
        frameSite->Show(SW_SHOW);
        site = frameSite;
    }
    else
    {
        auto *childSite = new ChildViewSite(mainFrame, *mMdiClient, this, mApplication.get(), view);
        childSite->Register();
        // An MDI child shows itself.
        childSite->Create();
        site = childSite;
    }
    *out = site;
    // This reference is the caller's. The site is listed before the event goes out, so an observer
    // that asks for the count finds the new site included.
    site->AddRef();
    mSites.Add(site);
    NotifySite(ViewSiteEvent::Created, site);
    return S_OK;
}

HRESULT ClientWindowSiteClass::GetSiteCount(DWORD *count)
{
    if (!count)
        return E_POINTER;
    *count = mSites.GetSize();
    return S_OK;
}

HRESULT ClientWindowSiteClass::EnumSites(IEnumClientWindowSite **out)
{
    return ORXCOM::IterAtlEnum<IEnumClientWindowSite, IClientWindowSite>::Create(
        static_cast<IZAFClassObject *>(this), mSites, out);
}

HRESULT ClientWindowSiteClass::FindSite(DWORD viewClassId, DWORD viewNumber, IUnknown *document,
                                        IClientWindowSite **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    for (DWORD i = 0; i < mSites.GetSize(); ++i)
    {
        IClientWindowSite *site = mSites[i];
        COMPtr<IUnknown> view;
        site->GetClientWindow(view.put());
        ViewId id;
        COMPtr<IView> face(view.get(), IView::iid);
        // A view that gives no id is compared as a default ViewId, so it can still match a search
        // for those default values.
        if (!face || FAILED(face->GetViewId(&id)))
            id = ViewId();
        if (id.viewClassId != viewClassId || id.viewNumber != viewNumber)
            continue;
        // A null document matches on the id alone.
        if (document)
        {
            COMPtr<IDocView> docView(view.get(), IDocView::iid);
            COMPtr<IDocument> viewDocument;
            if (!docView || FAILED(docView->GetDocument(viewDocument.put())) ||
                static_cast<IUnknown *>(viewDocument.get()) != document)
                continue;
        }
        // The last match in order of creation is the answer.
        if (*out)
            (*out)->Release();
        *out = site;
        // With matches at 0 and 3, site 0 is held first, then released when site 3 replaces it, so
        // one reference reaches the caller.
        site->AddRef();
    }
    // Finding nothing is also S_OK; callers must test the pointer.
    return S_OK;
}

HRESULT ClientWindowSiteClass::GetActiveSite(IClientWindowSite **out)
{
    if (!out)
        return E_POINTER;
    *out = ViewSite::ActiveSite();
    // No active site gives S_OK with a null pointer.
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

HRESULT ClientWindowSiteClass::OnSiteClosed(IClientWindowSite *site)
{
    // Observers hear of the closing while the site is still listed, so a count taken then includes
    // it. The event goes out even for a site that is not in the list, which then gives E_FAIL.
    NotifySite(ViewSiteEvent::Closed, site);
    const LONG index = mSites.Find(site);
    if (index < 0)
        return E_FAIL;
    mSites.RemoveAt(static_cast<DWORD>(index));
    return S_OK;
}

void ClientWindowSiteClass::NotifySite(DWORD eventId, IClientWindowSite *site)
{
    // Observers receive the address of the site pointer, valid only during the call.
    ZAFSubject::Notify(eventId, &site);
}
