#pragma once
// A view site that is a top-level frame window of its own, beside the main frame. It can cover its
// whole screen without frame or caption (WM_USER with wParam 1) and come back (any other wParam). While
// it is active, the main frame's keys run the main frame's commands.

#include "host/views/SitePlacement.h"
#include "host/views/ViewSite.h"
#include "platform/owl/TFrameWindow.h"

class FrameViewSite final : public TFrameWindow, public ViewSite, public SitePlacement
{
    ZAF_DECLARE_EVENT_TABLE(ViewSite)

public:
    // The placement flags of the view sites.
    static constexpr DWORD kPlacementFlags = 3;

    FrameViewSite(TFrameWindow *mainFrame, IClientWindowSiteServerClientNotify *notify,
                  IZAFApplication *application, IUnknown *view);
    ~FrameViewSite() override;

    TWindow &SiteWindow() override { return *this; }
    // The frame, then the view's window inside it.
    bool Create() override;

    bool IsFullScreen() const { return mFullScreen; }
    TWindow *MainFrame() const { return mMainFrame; }

    LRESULT EvMDIActivate(WPARAM deactivated, LPARAM activated);
    void EvClose();
    void EvDestroy();
    LRESULT EvGetMinMaxInfo(WPARAM wParam, LPARAM lParam);
    LRESULT EvFullScreen(WPARAM wParam, LPARAM lParam);

    DECLARE_RESPONSE_TABLE(FrameViewSite);

protected:
    void SetupWindow() override;

private:
    TFrameWindow *mMainFrame;
    DWORD mSavedStyle = 0;
    TRect mSavedRect;
    bool mFullScreen = false;
};
