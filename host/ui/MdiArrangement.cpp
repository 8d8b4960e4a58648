#include "host/ui/MdiArrangement.h"

#include "kscore/lib/client/COMPtr.h"
#include "kscore/lib/client/FrameworkServices.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"
#include "zafcore/interfaces/IClientWindowSite.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <vector>

namespace {
COMPtr<IClientWindowSiteClass> siteClass()
{
    COMPtr<IClientWindowSiteClass> sites;
    GetZAFClassObject(ZafClass::ViewSiteClass, IClientWindowSiteClass::iid, sites.putVoid());
    return sites;
}

// The Qt MDI area behind the MDI client's handle: the client's own widget or the area inside it.
QMdiArea *areaOf(HWND mdiClient)
{
    QWidget *widget = WidgetFromHandle(mdiClient);
    if (!widget)
        return nullptr;
    if (auto *area = qobject_cast<QMdiArea *>(widget))
        return area;
    return widget->findChild<QMdiArea *>();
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
    if (QMdiArea *area = areaOf(mdiClient))
        area->cascadeSubWindows();
}

void TileChildren(HWND mdiClient)
{
    if (QMdiArea *area = areaOf(mdiClient))
        area->tileSubWindows();
}

void ArrangeIconicChildren(HWND mdiClient)
{
    QMdiArea *area = areaOf(mdiClient);
    if (!area)
        return;
    const int bottom = area->viewport()->height();
    int left = 0;
    for (QMdiSubWindow *child : area->subWindowList(QMdiArea::CreationOrder))
    {
        if (!child->isMinimized())
            continue;
        child->move(left, bottom - child->height());
        left += child->width();
    }
}
