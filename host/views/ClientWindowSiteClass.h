#pragma once
// The class object of the view sites (class 0x80000010, "ZAF View Site"): it makes sites for views (MDI
// children of the main frame's MDI client, or frames of their own), lists the live sites in order of
// creation, finds the site of a view id and gives the active site. Its subject announces new, closed and
// activated sites (ViewSiteEvent). The main frame makes it for its MDI client and registers it with the
// object factory. GUI thread only.

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "platform/owl/TMDIClient.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/client/ZAFSubject.h"
#include "zaf/interfaces/IClientWindowSite.h"
#include "zaf/interfaces/IObjectFactory.h"
#include "zaf/interfaces/IZAFApplication.h"

class TModule;

// Answers IZAFClassObject (also for IUnknown), IClientWindowSiteClass and ISubject.
class ClientWindowSiteClass final : public ComObject<IZAFClassObject, IClientWindowSiteClass,
                                                     Mixin<IClientWindowSiteServerClientNotify>, ZAFSubject>
{
public:
    // The MDI client is the main frame's (not owned); the application is held; the module is kept only.
    ClientWindowSiteClass(TMDIClient *mdiClient, IZAFApplication *application, TModule *module);

    // Makes a site class for the MDI client and registers it with the framework's object factory; the
    // factory's result. out, when given, receives the class object with one reference.
    static HRESULT Register(TMDIClient *mdiClient, IZAFApplication *application, TModule *module,
                            ClientWindowSiteClass **out = nullptr);

    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;

    // E_FAIL for a null view, and for an MDI child site when there is no MDI client.
    HRESULT CreateSite(BYTE frame, IUnknown *view, IClientWindowSite **out) override;
    HRESULT GetSiteCount(DWORD *count) override;
    HRESULT EnumSites(IEnumClientWindowSite **out) override;
    HRESULT FindSite(DWORD viewClassId, DWORD viewNumber, IUnknown *document,
                     IClientWindowSite **out) override;
    HRESULT GetActiveSite(IClientWindowSite **out) override;

    HRESULT OnSiteClosed(IClientWindowSite *site) override;

    TMDIClient *MdiClient() const { return mMdiClient; }

private:
    ~ClientWindowSiteClass() override = default;

    void NotifySite(DWORD eventId, IClientWindowSite *site);

    TMDIClient *mMdiClient;
    COMPtr<IZAFApplication> mApplication;
    TModule *mModule;
    InterfaceArray<IClientWindowSite> mSites{32};
};
