#pragma once
// A view site that is an MDI child of the main frame's MDI client: the usual home of a view. Qt moves and
// sizes MDI children itself as well (tiling, cascading, a restored geometry) without a move loop, so every
// move and size of the normal child is told to the window's hooks as a move loop of its own, and the
// window manager keeps the placement however the child got there.

#include "host/views/SitePlacement.h"
#include "host/views/ViewSite.h"
#include "platform/owl/TMDIChild.h"
#include "platform/owl/TMDIClient.h"

class ChildViewSite final : public TMDIChild, public ViewSite, public SitePlacement
{
    ZAF_DECLARE_EVENT_TABLE(ViewSite)

public:
    ChildViewSite(TFrameWindow *mainFrame, TMDIClient &mdiClient, IClientWindowSiteServerClientNotify *notify,
                  IZAFApplication *application, IUnknown *view);
    ~ChildViewSite() override;

    TWindow &SiteWindow() override { return *this; }
    // The child, then the view's window inside it.
    bool Create() override;

    TFrameWindow *MainFrame() const { return mMainFrame; }

    LRESULT EvMDIActivate(WPARAM deactivated, LPARAM activated);
    void EvClose();
    void EvDestroy();
    LRESULT EvGetMinMaxInfo(WPARAM wParam, LPARAM lParam);
    void EvMove(const TPoint &origin);
    void EvSize(UINT sizeType, const TSize &size);

    DECLARE_RESPONSE_TABLE(ChildViewSite);

protected:
    void SetupWindow() override;

private:
    // A move or size of the normal child ends one move loop (WM_EXITSIZEMOVE) and starts the next.
    void FollowPlacement();

    TFrameWindow *mMainFrame;
    bool mFollowing = false;
};
