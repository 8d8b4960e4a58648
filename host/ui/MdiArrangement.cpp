/*
 * Carries out the Window menu's arranging and closing commands. Both closing paths begin at the
 * class object of the view sites. Close All gathers the identities of the root documents on show,
 * closes the open documents that match, and ends with the plain site closing, which sends WM_CLOSE
 * to the windows still there. The arranging calls need no sites and hand the MDI client's handle
 * to the window layer.
 */
#include "host/ui/MdiArrangement.h"

#include "platform/com/COMPtr.h"
#include "platform/com/ComEnum.h"
#include "platform/owl/TMDIClient.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"
#include "zaf/client/DocumentOfFile.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IClientWindowSite.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zaf/interfaces/IDocManager.h"

#include <algorithm>
#include <vector>

namespace {
COMPtr<IClientWindowSiteClass> siteClass()
{
    COMPtr<IClientWindowSiteClass> sites;
    GetZAFClassObject(ZafClass::ViewSiteClass, IClientWindowSiteClass::iid, sites.putVoid());
    return sites;
}

// COM promises one fixed pointer per object only for IID_IUnknown. Pointers to its other
// interfaces may differ, so documents are compared through this one.
COMPtr<IUnknown> identityOf(IUnknown *object)
{
    return COMPtr<IUnknown>(object, IID_IUnknown);
}

bool holds(const std::vector<COMPtr<IUnknown>> &identities, IUnknown *identity)
{
    return std::any_of(identities.begin(), identities.end(),
                       [identity](const COMPtr<IUnknown> &listed) { return listed.get() == identity; });
}

// The root documents whose views the view sites show, as identities.
std::vector<COMPtr<IUnknown>> shownRootDocuments()
{
    std::vector<COMPtr<IUnknown>> shown;
    COMPtr<IClientWindowSiteClass> sites = siteClass();
    COMPtr<IEnumClientWindowSite> all;
    if (!sites || FAILED(sites->EnumSites(all.put())) || !all)
        return shown;
    ForEach(all.get(), [&shown](IClientWindowSite *site) {
        COMPtr<IUnknown> window;
        COMPtr<IDocument> document;
        COMPtr<IDocument> root;
        if (FAILED(site->GetClientWindow(window.put())) || !window)
            return;
        COMPtr<IDocView> view(window.get(), IDocView::iid);
        if (!view || FAILED(view->GetDocument(document.put())) || !document ||
            FAILED(document->GetRootDocument(root.put())) || !root)
            return;
        // Two views of one root document give the same identity, so it is listed once. A site
        // whose window is no document view has already been skipped.
        COMPtr<IUnknown> identity = identityOf(root.get());
        if (!holds(shown, identity.get()))
            shown.push_back(identity);
    });
    return shown;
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
    // From here the walk holds neither the enumerator nor a site, only window handles.
    all.reset();
    for (HWND window : windows)
    {
        // Closing one window may take a later one in the list with it, so each handle is tested
        // just before use.
        if (IsWindow(window))
            SendMessage(window, WM_CLOSE);
    }
}

bool CloseAllShownDocuments(IDocManager *manager)
{
    // Taken once, before the first close. The list holds references, so no address in it can be
    // reused by another object while documents close.
    const std::vector<COMPtr<IUnknown>> shown = shownRootDocuments();
    for (const COMPtr<IDocument> &document : OpenDocuments(manager))
    {
        if (!holds(shown, identityOf(document.get()).get()))
            continue;
        // A document without ICustomDocument closes unasked, while a failed QueryClose counts as a
        // refusal.
        SHORT mayClose = 1;
        if (COMPtr<ICustomDocument> custom{document.get(), ICustomDocument::iid};
            custom && FAILED(custom->QueryClose(&mayClose)))
            mayClose = 0;
        if (!mayClose)
            return false;
        document->Close();
    }
    CloseAllViewSites();
    return true;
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
