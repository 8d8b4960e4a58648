#include "host/ui/MdiArrangement.h"

#include "platform/com/COMPtr.h"
#include "platform/owl/TMDIClient.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IClientWindowSite.h"

#include <vector>

namespace {
COMPtr<IClientWindowSiteClass> siteClass()
{
    COMPtr<IClientWindowSiteClass> sites;
    GetZAFClassObject(ZafClass::ViewSiteClass, IClientWindowSiteClass::iid, sites.putVoid());
    return sites;
}
} // namespace

DWORD ViewSiteCount()
{
    DWORD count = 0;
    if (COMPtr<IClientWindowSiteClass> sites = siteClass())
        sites->GetSiteCount(&count);
    return count;
}

void CloseAllViewSites()
{
    COMPtr<IClientWindowSiteClass> sites = siteClass();
    COMPtr<IEnumClientWindowSite> all;
    if (!sites || FAILED(sites->EnumSites(all.put())) || !all)
        return;
    // The windows first: each close takes its site out of the list being walked.
    std::vector<HWND> windows;
    for (;;)
    {
        COMPtr<IClientWindowSite> site;
        ULONG fetched = 0;
        if (all->Next(1, site.put(), &fetched) != S_OK || fetched != 1 || !site)
            break;
        HWND window = nullptr;
        if (SUCCEEDED(site->GetParentWindow(&window)) && window)
            windows.push_back(window);
    }
    all.reset();
    for (HWND window : windows)
    {
        if (IsWindow(window))
            SendMessage(window, WM_CLOSE);
    }
}

void CascadeChildren(HWND mdiClient)
{
    CascadeWindows(mdiClient);
}

void TileChildren(HWND mdiClient)
{
    TileWindows(mdiClient, MDITILE_VERTICAL);
}

void ArrangeIconicChildren(HWND mdiClient)
{
    ArrangeIconicWindows(mdiClient);
}
